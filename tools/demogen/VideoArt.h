#pragma once

#include <string>

// The demo's cut-scenes under the game-data folder out, filmed over its own painted scenes: the
// Ogg Theora videos "video/intro.ogv" (640 x 360, 15 frames a second, 4 s: the barrow at dusk)
// and "video/outro.ogv" (3 s: the hermit's lantern), their sounds "snd/video/*_video.ogg" (Ogg
// Vorbis), the black curtain "gfx/video/curtain.jpg" that fades around them, the carved stone
// "gfx/levels/carved_stone.png" whose click starts the first, and the glowing band
// "gfx/fx/gold_trail.jpg" that the wand's trail is drawn with.
void WriteVideoArt(const std::string& out);
