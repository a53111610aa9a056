// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "windowkit/ModuleServices.h"

namespace kinfile::test {

// A service as a module brings one: a class with virtual functions defined in its header, so
// that every library using it makes its own type information, as the dialer's
// SerialPortFactory and the reports' PrinterService do.
class ProbeService
{
public:
    virtual ~ProbeService() = default;
    virtual int mark() const { return 0; }
};

} // namespace kinfile::test

// What the test library (ServiceLibrary.cpp, loaded as a module is) exports: it sets a
// service of its own, and it looks one up, each by the type as it knows it.
extern "C" {
using PutLibraryServiceFn = void (*)(kinfile::ModuleServices& services);
using FindServiceFn = kinfile::test::ProbeService* (*)(const kinfile::ModuleServices& services);
}
