// Refusal and notice lines of the sound file readers, through the foundation's last
// error and a replaceable sink.
#include "audio/SoundFileReport.h"

#include "core/ErrorReport.h"

#include <cstdio>
#include <cstring>

namespace {

void WriteSoundReportToStandardError(const char* line) {
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
}

SoundReportSink g_SoundReportSink = &WriteSoundReportToStandardError;

const char* TextOrNothing(const char* text) { return text != nullptr ? text : ""; }

} // namespace

SoundReportSink SetSoundReportSink(SoundReportSink sink) {
    const SoundReportSink previous = g_SoundReportSink;
    g_SoundReportSink = sink != nullptr ? sink : &WriteSoundReportToStandardError;
    return previous;
}

void ReportSoundRefusal(const char* path, int code, const char* reason) {
    char line[768];
    std::snprintf(line, sizeof line, "The sound file \"%s\" is not played: %s.", TextOrNothing(path),
                  TextOrNothing(reason));
    PAL::SetLastError(code, line);
    g_SoundReportSink(line);
}

void ReportSoundNotice(const char* path, const char* reason) {
    // The engine opens a file twice when it first asks for its size; a notice repeated
    // at once says nothing new. Files are opened on the main thread only.
    static char s_LastNotice[768] = "";
    char line[768];
    std::snprintf(line, sizeof line, "The sound file \"%s\" is played in part: %s.", TextOrNothing(path),
                  TextOrNothing(reason));
    if (std::strcmp(line, s_LastNotice) == 0) return;
    std::memcpy(s_LastNotice, line, sizeof line);
    g_SoundReportSink(line);
}
