# rr_include_root(NAME ENTRY...): an include root for one layer's targets, a folder of links into
# RR_SOURCE_FOLDER (src/): whole folders ("platform", "backends/sdl") or single headers
# ("net/online_module_api.h"). A target that sees only its roots cannot include what they do not
# hold, however the include is written. Sets RR_<NAME>_INCLUDE_ROOT in the caller's scope.
function(rr_include_root name)
  set(root "${CMAKE_BINARY_DIR}/include-roots/${name}")
  foreach(entry IN LISTS ARGN)
    get_filename_component(parent "${root}/${entry}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${RR_SOURCE_FOLDER}/${entry}" "${root}/${entry}" SYMBOLIC)
  endforeach()
  set(RR_${name}_INCLUDE_ROOT "${root}" PARENT_SCOPE)
endfunction()
