// FFmpeg writes what it finds wrong with a stream (damaged pictures, odd
// answers of a camera) to the process's standard error, many lines a second
// for a damaged stream. None of that is any use to a host, which learns of
// problems through OnError: the library silences FFmpeg's log the first time
// it uses FFmpeg, unless the host has set a log level of its own.
#pragma once

namespace vidrexsdk {

// Any thread; does its work once.
void QuietFfmpegLog();

}  // namespace vidrexsdk
