// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A library loaded as the program loads a window module, to show that a service set on one
// side of the library's boundary is found on the other.

#include "ServiceLibrary.h"

using kinfile::ModuleServices;
using kinfile::test::ProbeService;

namespace {

class LibraryService final : public ProbeService
{
public:
    int mark() const override { return 7; }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void
kinfile_test_put_service(ModuleServices& services)
{
    static LibraryService own;
    services.set<ProbeService>(&own);
}

extern "C" __attribute__((visibility("default"))) ProbeService*
kinfile_test_find_service(const ModuleServices& services)
{
    return services.get<ProbeService>();
}
