#pragma once

// Reading picture files for the console's views: the format the file's
// extension names, reduced while reading where the format allows, and turned
// into blue-green-red-alpha bytes (ARGB32 on little-endian machines).

#include <QImage>
#include <QSize>

#include <expected>
#include <filesystem>
#include <functional>
#include <string>

namespace kelvra::console::pictures {

// Given the picture's size, the size to read it at (the same to keep it).
using Reduce = std::function<QSize(QSize)>;

// Camera pictures pass Qt's default allocation limit; called once per run.
void allow_camera_pictures();

std::expected<QImage, std::string> read_picture(const std::filesystem::path& path, const Reduce& reduce);

// The size that fits the box, keeping the aspect ratio, each side rounded and
// at least 1.
QSize fitted(QSize size, QSize box);

QImage to_bgra(QImage image);

}
