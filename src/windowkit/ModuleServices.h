// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace kinfile {

// The services that a window module brings (the dialer's serial ports, the reports' printer),
// held by their type so that windowkit/ and the shell carry them without knowing the classes of
// the folders above them. The module puts its own in when none is there; a test puts its
// replacement in first. The type is always written out, `set<PrinterService>(&recording)`,
// never deduced: a service set under the class of a replacement would not be found under the
// class its window asks for. The types compare by name, so a module loaded from a library of
// its own finds what the program or a test set.
class ModuleServices
{
public:
    template <typename Service> void set(std::type_identity_t<Service>* service)
    {
        m_services[typeid(Service)] = service;
    }

    // The service of that type, or nullptr when none is set.
    template <typename Service> Service* get() const
    {
        const auto found = m_services.find(typeid(Service));
        return found == m_services.end() ? nullptr : static_cast<Service*>(found->second);
    }

private:
    std::unordered_map<std::type_index, void*> m_services;
};

} // namespace kinfile
