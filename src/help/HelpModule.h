#pragma once

namespace kinfile {

class WindowModule;

// The help viewer (Qt Help), loaded on the first help request.
WindowModule& helpModule();

} // namespace kinfile
