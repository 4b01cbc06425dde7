// Refusal and notice lines of the sound file readers, through the foundation's last
// error and a replaceable sink.
#include "audio/SoundFileReport.h"

#include "core/ErrorReport.h"

#include <cstdio>

namespace {

// Prints the finished line as data through "%s", so a percent sign in a path is not read as a
// format.
void WriteSoundReportToStandardError(const char* line) {
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
}

// Not null at any time: SetSoundReportSink puts the default in place of null, so both report
// functions call it without a check.
SoundReportSink g_SoundReportSink = &WriteSoundReportToStandardError;

// Passing null to "%s" is undefined, so a missing path or reason prints as nothing.
const char* TextOrNothing(const char* text) { return text != nullptr ? text : ""; }

} // namespace

SoundReportSink SetSoundReportSink(SoundReportSink sink) {
    const SoundReportSink previous = g_SoundReportSink;
    g_SoundReportSink = sink != nullptr ? sink : &WriteSoundReportToStandardError;
    return previous;
}

void ReportSoundRefusal(const char* path, int code, const char* reason) {
    char line[768];
    // A line over 767 characters is cut, with its terminator kept.
    std::snprintf(line, sizeof line, "The sound file \"%s\" is not played: %s.", TextOrNothing(path),
                  TextOrNothing(reason));
    // Set before the sink runs, so a sink can already read the error.
    PAL::SetLastError(code, line);
    g_SoundReportSink(line);
}

void ReportSoundNotice(const char* path, const char* reason) {
    char line[768];
    std::snprintf(line, sizeof line, "The sound file \"%s\" is played in part: %s.", TextOrNothing(path),
                  TextOrNothing(reason));
    g_SoundReportSink(line);
}
