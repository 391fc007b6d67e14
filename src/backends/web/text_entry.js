// The phone's keyboard for the game's text fields: a hidden text box laid over the field and
// focused while a field asks for typed text. What the keyboard types is taken out of the box as
// it arrives (once a composition ends) and handed to the game as typed text; Enter and
// Backspace reach the game as keys.
mergeInto(LibraryManager.library, {
  $rrTextEntry: {
    box: null,
    wanted: false,
    typed: '',

    take: function() {
      var box = rrTextEntry.box;
      if (!box.value) return;
      rrTextEntry.typed += box.value;
      box.value = '';
    },

    focus: function() {
      var box = rrTextEntry.box;
      if (rrTextEntry.wanted && document.activeElement !== box) box.focus({preventScroll: true});
    },

    make: function() {
      var box = document.createElement('input');
      box.type = 'text';
      box.id = 'text-entry';
      box.setAttribute('autocomplete', 'off');
      box.setAttribute('autocapitalize', 'off');
      box.setAttribute('autocorrect', 'off');
      box.setAttribute('spellcheck', 'false');
      box.setAttribute('enterkeyhint', 'done');
      // Invisible and untouchable: the game draws the field and takes the taps. 16 px text keeps
      // a phone from zooming the page when the box takes focus.
      box.style.cssText = 'position:fixed;opacity:0;border:0;padding:0;margin:0;font-size:16px;' +
          'background:transparent;color:transparent;caret-color:transparent;pointer-events:none;';
      box.addEventListener('input', function(event) {
        if (!event.isComposing) rrTextEntry.take();
      });
      box.addEventListener('compositionend', rrTextEntry.take);
      // Phones open their keyboard only for a focus inside a gesture: every tap while a field
      // asks focuses the box again, so a keyboard put away comes back with a tap on the field.
      ['touchend', 'mouseup'].forEach(function(name) {
        window.addEventListener(name, rrTextEntry.focus, {capture: true, passive: true});
      });
      document.body.appendChild(box);
      rrTextEntry.box = box;
    },
  },

  rr_web_text_entry__deps: ['$rrTextEntry'],
  rr_web_text_entry: function(wanted, left, top, width, height) {
    if (!rrTextEntry.box) rrTextEntry.make();
    var box = rrTextEntry.box;
    rrTextEntry.wanted = !!wanted;
    if (!wanted) {
      // A composition left open when the field let go belongs to no field.
      box.value = '';
      if (document.activeElement === box) box.blur();
      return;
    }
    box.style.left = left + 'px';
    box.style.top = top + 'px';
    box.style.width = width + 'px';
    box.style.height = height + 'px';
    rrTextEntry.focus();
  },

  rr_web_text_take__deps: ['$rrTextEntry'],
  rr_web_text_take: function() {
    var typed = rrTextEntry.typed;
    if (!typed) return 0;
    rrTextEntry.typed = '';
    var length = lengthBytesUTF8(typed) + 1;
    var pointer = _malloc(length);
    stringToUTF8(typed, pointer, length);
    return pointer;
  },
});
