// Why a sound file does not play: one line for each refusal, naming the file and the
// reason, so a player who hears silence (and the developer they tell) can know why.
#pragma once

// Receives each finished line. The default writes it to standard error; tests install
// their own to count and read the lines.
using SoundReportSink = void (*)(const char* line);

// Installs a sink (null restores the default) and returns the one it replaced.
SoundReportSink SetSoundReportSink(SoundReportSink sink);

// A refused file: sets the thread's last error (the result code and the line) and sends
// the line to the sink.
void ReportSoundRefusal(const char* path, int code, const char* reason);

// A file that opens but is not played whole (the reason says which part is left out):
// the line goes to the sink only, since the open succeeded. Each open sends its own.
void ReportSoundNotice(const char* path, const char* reason);
