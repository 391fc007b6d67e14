// The browser calls of web_library.js, as the web backend sees them.
#pragma once

extern "C" {

void rr_web_init();
// A texture of the page's decoded picture at width x height pixels; 0 when the picture cannot
// be had, -1 while the page is still decoding it (ask again next frame).
int rr_web_picture_texture(const char* file, int width, int height);
// A texture of coloured runs that fits maxWidth x maxHeight, laid out as the desktop's text
// painter lays them out: `overflow` is a TextOverflow (one line shrunk to fit, one line cut with
// "…" before its last `uncutEnd` letters, or lines broken at spaces), `align` a TextAlign for the
// lines within their block.
// outSize[0..5]: the texture's width and height, the block's box's left and top in it, the box's
// width and height (the ink of accents and tall marks may reach past the box).
int rr_web_text_texture(const char* runs, float fontPixels, float maxWidth, float maxHeight,
                        int overflow, int align, int uncutEnd, int* outSize);
// 1 when the page has the picture decoded, 0 while it is on its way (asking starts it), -1
// when it cannot be had.
int rr_web_picture_state(const char* file);
void rr_web_delete_texture(int id);
// Top, right, bottom, left in CSS pixels.
void rr_web_safe_insets(float* out);

void rr_web_audio_play(int channel, const char* clip, int loop, float volume);
void rr_web_audio_stop(int channel);
void rr_web_audio_volume(int channel, float volume);
int rr_web_audio_take_ended(int channel);
void rr_web_audio_pause(int paused);

// A malloc'd copy of the stored text, or null.
char* rr_web_storage_get(const char* key);
int rr_web_storage_set(const char* key, const char* value);

void rr_web_report_frame(double scriptMs, double gameTime, int paused, int scenePicturesPending,
                         int picturesPending, int drawCalls, int keptQuads);
}
