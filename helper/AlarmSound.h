// The alarm's four sounds, made here rather than read from files: Rooster (a rising and falling
// crow), Gong (a low struck metal tone dying away), Drip (short rising water drops) and
// Computer (fast two-tone beeps). Each is one short pattern repeated to fill the duration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kAlarmSampleRate = 22050;

enum class AlarmSoundKind { Rooster = 0, Gong = 1, Drip = 2, Computer = 3 };

// Sound code "0".."3" and duration code "0".."3" (15 s, 30 s, 1 min, 2 min); anything else
// reads as code 0.
AlarmSoundKind AlarmSoundFromCode(const std::string& code);
int AlarmSecondsFromCode(const std::string& code);

// Mono 16-bit samples at kAlarmSampleRate, exactly `seconds` long.
std::vector<std::int16_t> SynthesizeAlarm(AlarmSoundKind kind, int seconds);
// The samples as a complete WAV file (RIFF, PCM, mono, 16 bit).
std::string WavFileBytes(const std::vector<std::int16_t>& samples);
