#pragma once

#include <cstdint>
#include <string>

// A window as the settings see it: its component name and its position and size in
// screen pixels. The user interface implements it for its windows, so that the
// support library stays free of the user-interface toolkit.
class TFormGeometry {
public:
    virtual ~TFormGeometry() = default;

    // The window's component name, which names its settings section.
    virtual std::string Name() const = 0;
    virtual std::int32_t Left() const = 0;
    virtual std::int32_t Top() const = 0;
    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    virtual void SetLeft(std::int32_t value) = 0;
    virtual void SetTop(std::int32_t value) = 0;
    virtual void SetWidth(std::int32_t value) = 0;
    virtual void SetHeight(std::int32_t value) = 0;
};
