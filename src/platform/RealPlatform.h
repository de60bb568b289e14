#pragma once
// The real implementations of the seams: the system clock, Qt's message boxes and file
// dialogs, detached processes, sound, the help window, the executable's folder, printing.

#include "platform/core/Platform.h"

#include <memory>

namespace mv::platform {

class RealServices {
public:
    RealServices();
    ~RealServices();
    RealServices(const RealServices&) = delete;
    RealServices& operator=(const RealServices&) = delete;

    // The set to install (InstalledServices); valid while this object lives.
    const Services& services() const { return m_services; }

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    Services m_services;
};

} // namespace mv::platform
