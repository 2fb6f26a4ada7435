/*
 * Saves and restores window positions through the global Settings object, then pulls a restored
 * window back onto the monitors. LoadFormPosition reads the position first and only then calls
 * KeepFormOnScreen, which checks the window against the union of all monitors built by
 * GetScreenBounds. EdgeOf keeps each monitor's right and bottom edge from overflowing. Saving and
 * loading do nothing while Settings is null.
 */
#include "support/Func.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// start + length without overflow: values beyond 32 bits are held at the limit.
std::int32_t EdgeOf(std::int32_t start, std::int32_t length) {
    // The sum is formed in 64 bits and clamped: start 2147483000 plus length 1000 gives
    // 2147484000, held at 2147483647.
    const std::int64_t edge = static_cast<std::int64_t>(start) + length;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        edge, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void SaveFormPosition(const TFormGeometry& form) {
    if (Settings != nullptr) {
        Settings->WriteFormPosition(form.Name(), &form);
    }
}

void LoadFormPosition(TFormGeometry& form, const TMonitorList& monitors) {
    if (Settings == nullptr) {
        return;
    }
    Settings->ReadFormPosition(form.Name(), &form);
    KeepFormOnScreen(form, monitors);
}

TScreenRect GetScreenBounds(const TMonitorList& monitors) {
    TScreenRect bounds;
    // The first monitor seeds the bounds, so a desktop lying wholly at negative coordinates is not
    // stretched to include 0; an empty list leaves all zeros.
    bool first = true;
    for (const TMonitor& monitor : monitors) {
        const TScreenRect area{monitor.Left, monitor.Top, EdgeOf(monitor.Left, monitor.Width),
                               EdgeOf(monitor.Top, monitor.Height)};
        if (first) {
            bounds = area;
            first = false;
            continue;
        }
        bounds.Left = std::min(bounds.Left, area.Left);
        bounds.Top = std::min(bounds.Top, area.Top);
        bounds.Right = std::max(bounds.Right, area.Right);
        bounds.Bottom = std::max(bounds.Bottom, area.Bottom);
    }
    return bounds;
}

void KeepFormOnScreen(TFormGeometry& form, const TMonitorList& monitors) {
    const TScreenRect bounds = GetScreenBounds(monitors);
    // Only the left edge is tested against the half-open span: with bounds 0 to 1920, Left 1920 or
    // -10 both become 0, while Left 1900 stays even if the window reaches past the right edge.
    if (form.Left() >= bounds.Right || form.Left() < bounds.Left) {
        form.SetLeft(0);
    }
    if (form.Top() >= bounds.Bottom || form.Top() < bounds.Top) {
        form.SetTop(0);
    }
}
