#pragma once
// The start tone of the pitch dialog and the note model its fields share
// (note numbers on the MIDI scale, 69 = A at 440 Hz).
#include <cstdint>
#include <string>
#include <vector>

constexpr double kDefaultStartFrequency = 261.265;

// Start frequency in whole Hz of the audio at frame `start` of a raw 16-bit
// interleaved file: the enhanced autocorrelation of about 0.2 s of the channels'
// mean. kDefaultStartFrequency when the file cannot be read or the format is invalid.
double DeducePitchFrequency(const std::wstring& path, int rate, int channels, std::int64_t start);

// Values read by the analysis at a rate: window size N and window count W (N x W frames).
int PitchWindowSize(int rate);
int PitchWindowCount(int rate, int windowSize);

// The enhanced autocorrelation (Tolonen and Karjalainen, 2000) of width values
// in windows of n: n/2 outputs, output j holding lag n/2 - 1 - j. All zeros
// when width < n; nothing is written for a null pointer.
void EnhancedAutocorrelation(const float* data, int width, int n, float* output);

double NoteOfFrequency(double frequency);
double FrequencyOfNote(int pitchClass, int octave);
int NoteNumber(int pitchClass, int octave);
int PitchClassOfNote(double note);
int OctaveOfNote(double note);
double SemitonesOfPercent(double percent);
double PercentOfSemitones(double semitones);

// The change range of the dialog, in percent and in semitones.
constexpr double kMinPercent = -98.0;
constexpr double kMaxPercent = 500.0;
