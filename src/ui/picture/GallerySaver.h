#pragma once

#include <QString>

namespace fenx::ui {

// Hands a picture file to the phone's photo gallery.
class GallerySaver {
public:
    virtual ~GallerySaver() = default;
    // Whether the gallery took the picture at path.
    virtual bool save(const QString& path) = 0;
};

// The saver where no photo gallery is reachable: it takes nothing.
class NoGallerySaver final : public GallerySaver {
public:
    bool save(const QString& path) override;
};

} // namespace fenx::ui
