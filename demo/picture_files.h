// Picture files the demo writes or checks: a PNG of what a window shows, and
// a check that a file on disk decodes as a picture.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/win32.h"

namespace demo {

struct PictureInfo {
    int width = 0;
    int height = 0;
    // Distinct colours among a sample of pixels: 1 means a flat picture.
    int sampledColours = 0;
};

// Saves the window's current surface as an RGB PNG. Any thread.
bool SaveWindowPng(HWND window, const std::filesystem::path& path, std::string& error);

// Decodes the file (JPEG, BMP, PNG, ...) and describes it; false with
// `error` when it is not a picture.
bool LoadPicture(const std::filesystem::path& path, PictureInfo& info, std::string& error);

// Decodes the file into rows of RGB bytes, top-down.
bool LoadRgb(const std::filesystem::path& path, int& width, int& height,
             std::vector<unsigned char>& rgb, std::string& error);

// Distinct colours in a sample of the window's surface; 0 when the window
// has no surface.
int SampledWindowColours(HWND window);

// How often the colour changes along the middle row of the window's
// surface; zooming in on a picture shows fewer changes. -1 without a
// surface.
int MiddleRowColourChanges(HWND window);

}  // namespace demo
