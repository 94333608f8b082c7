/*
 * Makes the clip by drawing, encoding and writing one test-pattern frame at a time on the calling
 * thread, looking for a cancellation before each frame.
 */
#include "clips/pattern_clip.h"

#include "clips/mp4_writer.h"
#include "pattern/frame_renderer.h"
#include "vidrexsdk.h"

namespace vidrexsdk {

ClipMaker PatternClipMaker(LONG channel, Millis start, Millis end) {
    return [channel, start, end](const std::string& fileName, ClipProgress& progress) {
        const Millis frameMillis = kMillisPerSecond / kClipFramesPerSecond;
        // Rounded up so that a part frame counts whole: at 100 ms a frame, 250 ms gives (250 + 99)
        // / 100 = 3 frames.
        const Millis frames = (end - start + frameMillis - 1) / frameMillis;
        ClipOutcome outcome;
        auto writer = Mp4Writer::Create(fileName, kClipWidth, kClipHeight, kClipFramesPerSecond,
                                        outcome.problem);
        if (!writer) {
            // The result is picked by the wording of Create's message, so its encoder texts must
            // keep the word "encoder".
            outcome.failure =
                outcome.problem.find("encoder") != std::string::npos ? kEncoderMissing : kFileError;
            return outcome;
        }
        outcome.fileMade = true;
        progress.Percent(0);
        for (Millis i = 0; i < frames; ++i) {
            if (progress.Cancelled()) {
                outcome.cancelled = true;
                return outcome;
            }
            const FrameSpec spec{kClipWidth, kClipHeight, channel, start + i * frameMillis, 10};
            if (!writer->Add(RenderFrame(spec), outcome.problem)) {
                outcome.failure = kFileError;
                return outcome;
            }
            // Stays below 100 to the last: 3 frames report 0, 33 and 66.
            progress.Percent(static_cast<LONG>(i * 100 / frames));
        }
        if (!writer->Finish(outcome.problem)) {
            outcome.failure = kFileError;
        }
        return outcome;
    };
}

}  // namespace vidrexsdk
