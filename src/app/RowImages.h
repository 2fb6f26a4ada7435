#pragma once

#include "diagnose/Finding.h"

#include <QIcon>

#include <optional>

// The small image of a device list row by its image index (0 gateway, 1 I/O module,
// 2 router), with a warning or error mark in its corner when the device has findings.
// An unknown index gives an empty icon.
QIcon RowImage(int image, std::optional<TSeverity> mark = std::nullopt);
