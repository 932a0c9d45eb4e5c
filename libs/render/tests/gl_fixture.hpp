#pragma once

#include "kelvra/render/gl.hpp"
#include "kelvra/render/text_layout.hpp"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <string>

namespace kelvra::render::testing {

// Makes the process's Qt application and an OpenGL 3.3 core context current
// on an offscreen surface, once.
void use_gl();

// One text layout for every test (building it loads the fonts).
TextLayout& shared_text();
TextLayout new_text();

struct Rgba {
    int r, g, b, a;
};

// Reads a texture target back, rows top first.
QImage read(const Tex& tex);
Rgba at(const QImage& image, int x, int y);
bool near(Rgba a, Rgba b, int tolerance = 3);

// Saves the picture for a person to look at under KELVRA_TEST_OUT.
void keep(const QImage& image, const std::string& name);

// A fresh folder under the temporary folder.
std::filesystem::path temp_folder();

}
