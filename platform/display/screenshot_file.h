#pragma once
// The window's screenshot key writes the framebuffer as a PNG into the user's pictures folder:
// $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of ~/.config/user-dirs.dirs (as the desktop
// keeps it, "$HOME/Bilder" on a German one), else ~/Pictures. The folder is made when missing.
#include <ctime>
#include <filesystem>
#include <string>

namespace display {

// The pictures folder from the environment and the user's folder settings; empty when not even
// HOME is known.
std::filesystem::path PicturesFolder();
// A file name that is not taken yet in folder: "veltix-YYYYMMDD-HHMMSS.png", then "-2", "-3" ...
std::filesystem::path FreeScreenshotName(const std::filesystem::path& folder, std::time_t when);
// Writes the framebuffer (at 640 x 480, without the mouse cursor) to a new file of the pictures
// folder; false with a reason when it cannot.
bool SaveScreenshot(std::filesystem::path& written, std::string& error);

}  // namespace display
