/*
 * Builds the demo's sound effects and two music loops under the "snd" folder of the output
 * directory. WriteSounds fills one Track per effect, sized in seconds to that effect, by layering
 * notes, glides and noise into it, then writes it as WAV with kSoftPeak. The menu and wood tracks
 * are filled by MenuMusic and LocationMusic and go through WriteOgg instead.
 */
#include "tools/demogen/Sounds.h"

#include "tests/support/AudioFixtures.h"
#include "tools/demogen/Canvas.h"
#include "tools/demogen/Synth.h"

#include <string>
#include <vector>

namespace {

// Takes the track by non-const reference because it normalises it to 0.6 and fades its ends in
// place before encoding, so the caller's Track is changed.
void WriteOgg(const std::string& path, Track& track) {
    track.Normalise(0.6);
    track.FadeEnds(0.05);
    WriteText(path, VorbisFile(track.Samples(), 1, Track::kRate));
}

// A-minor-ish progression for the menu: each chord four seconds, a slow arpeggio over the pad.
void MenuMusic(Track& track) {
    // Semitone offsets handed to Semitone. Eight bars cycle these four chords through bar % 4, so
    // bar 4 repeats bar 0.
    const std::vector<std::vector<int>> chords = {
        {-12, -9, -5}, {-16, -12, -9}, {-19, -15, -12}, {-14, -10, -7}};
    for (int bar = 0; bar < 8; ++bar) {
        const std::vector<int>& chord = chords[static_cast<std::size_t>(bar % 4)];
        const double start = bar * 4.0;
        std::vector<double> pad;
        for (const int note : chord) {
            // The pad sits an octave below its chord: -12 becomes -24.
            pad.push_back(Semitone(note - 12));
        }
        // Each pad lasts 4.4 seconds, overlapping the next bar by 0.4.
        track.Pad(start, 4.4, pad, 0.35);
        for (int step = 0; step < 8; ++step) {
            // step % 3 walks the chord's three tones, and steps 4 to 7 rise an octave. For the
            // first chord, step 4 gives -9 + 12 = 3. Eight steps half a second apart fill the
            // four-second bar.
            const int note = chord[static_cast<std::size_t>(step % 3)] + (step >= 4 ? 12 : 0);
            track.Note(start + step * 0.5, 0.9, Semitone(note), 0.18, 3.0, 3, 0.3);
        }
    }
}

// A calmer loop for the locations: an open fifth drone and sparse bell notes.
void LocationMusic(Track& track) {
    track.Pad(0.0, 24.0, {Semitone(-26), Semitone(-19), Semitone(-14)}, 0.3);
    const int bells[] = {3, 7, 10, 12, 7, 5, 3, 0, 5, 7};
    for (int i = 0; i < 10; ++i) {
        // Ten bells 2.2 seconds apart from 1.0: the last starts at 20.8 and ends at 22.8, inside
        // the 24-second track.
        track.Note(1.0 + i * 2.2, 2.0, Semitone(bells[i]), 0.14, 1.6, 4, 0.5);
    }
}

} // namespace

void WriteSounds(const std::string& out) {
    // Ends in a slash so file names and "music/" can be appended directly.
    const std::string snd = out + "/snd/";
    {
        Track click(0.08);
        click.Note(0.0, 0.08, 1400, 0.5, 60, 2);
        click.Noise(0.0, 0.02, 0.3, 0.3, 200, 1);
        WriteWav(snd + "ui_click.wav", click, kSoftPeak);
    }
    {
        Track hover(0.12);
        hover.Glide(0.0, 0.12, 900, 1300, 0.3);
        WriteWav(snd + "ui_hover.wav", hover, kSoftPeak);
    }
    {
        Track type(0.05);
        type.Noise(0.0, 0.05, 0.5, 0.5, 120, 2);
        WriteWav(snd + "type.wav", type, kSoftPeak);
    }
    {
        Track pickup(0.5);
        pickup.Note(0.0, 0.25, Semitone(3), 0.5, 8, 3);
        pickup.Note(0.08, 0.25, Semitone(7), 0.5, 8, 3);
        pickup.Note(0.16, 0.34, Semitone(12), 0.5, 6, 3);
        WriteWav(snd + "pickup.wav", pickup, kSoftPeak);
    }
    {
        Track cannot(0.35);
        cannot.Note(0.0, 0.15, Semitone(-17), 0.6, 10, 5, 0.7);
        cannot.Note(0.16, 0.18, Semitone(-18), 0.6, 10, 5, 0.7);
        WriteWav(snd + "cannot.wav", cannot, kSoftPeak);
    }
    {
        Track select(0.6);
        select.Glide(0.0, 0.6, 300, 900, 0.4);
        select.Note(0.3, 0.3, Semitone(10), 0.3, 6);
        WriteWav(snd + "level_select.wav", select, kSoftPeak);
    }
    {
        Track warp(1.6);
        warp.Glide(0.0, 1.6, 120, 1600, 0.4);
        warp.Glide(0.1, 1.4, 180, 2400, 0.25);
        warp.Noise(0.0, 1.6, 0.25, 0.9, 1.0, 3);
        WriteWav(snd + "warp_in.wav", warp, kSoftPeak);
    }
    {
        Track appear(0.9);
        for (int i = 0; i < 5; ++i) {
            appear.Note(i * 0.09, 0.5, Semitone(i * 3), 0.3, 5, 2);
        }
        WriteWav(snd + "game_appear.wav", appear, kSoftPeak);
    }
    {
        Track door(0.7);
        door.Noise(0.0, 0.7, 0.8, 0.97, 5, 4);
        door.Note(0.0, 0.5, 70, 0.5, 7, 4, 0.6);
        WriteWav(snd + "door_close.wav", door, kSoftPeak);
    }
    {
        Track slider(0.1);
        slider.Note(0.0, 0.1, 900, 0.4, 40, 2);
        WriteWav(snd + "slider.wav", slider, kSoftPeak);
    }
    {
        // 32 seconds holds MenuMusic's eight four-second bars.
        Track menu(32.0);
        MenuMusic(menu);
        WriteOgg(snd + "music/main_menu.ogg", menu);
    }
    {
        Track location(24.0);
        LocationMusic(location);
        WriteOgg(snd + "music/wood.ogg", location);
    }
}
