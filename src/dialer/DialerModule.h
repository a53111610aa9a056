#pragma once

namespace kinfile {

class WindowModule;

// The dialer and its setup (Qt Serial Port), loaded when either is first asked for.
WindowModule& dialerModule();

} // namespace kinfile
