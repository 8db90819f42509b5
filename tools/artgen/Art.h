// The placeholder-art generator's shared drawing helpers and the pictures' groups, one source
// file per kind of picture.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>

namespace artgen {

constexpr double kPi = 3.14159265358979323846;

// Where Save writes: the sprite folder given on the command line.
void SetOutputFolder(const std::filesystem::path& folder);
// Writes `s` as OUT/name.png; exits on failure.
void Save(cairo_surface_t* s, const std::string& name);
cairo_surface_t* Draw(int w, int h, const std::function<void(cairo_t*)>& paint);
void Set(cairo_t* cr, unsigned hex, double a = 1);
void Gradient(cairo_t* cr, double x0, double y0, double x1, double y1, unsigned top, unsigned bottom);
void Circle(cairo_t* cr, double x, double y, double r);
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A greyed, darkened copy with a padlock: the album's locked picture.
cairo_surface_t* Locked(cairo_surface_t* src);

// The scenes of the backgrounds (720 x 1280), also drawn shrunk on the cards and gains.
void Harbour(cairo_t* cr);
void Path(cairo_t* cr);
void LanternRoom(cairo_t* cr);
void KeeperRoom(cairo_t* cr);
void Storm(cairo_t* cr);

struct Place {
    const char* name;
    void (*paint)(cairo_t*);
};

// The groups of pictures, in the order main draws them.
void Backgrounds();       // Places.cpp
void Characters();        // Characters.cpp
void OutfitsAndLayers();  // Characters.cpp
void Foregrounds();       // Characters.cpp
void Gains();             // Album.cpp
void Chapters();          // Album.cpp
void AlbumLocked();       // Album.cpp
void Interface();         // Interface.cpp
void TitleBanners();      // Titles.cpp

}  // namespace artgen
