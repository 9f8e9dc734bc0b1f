#pragma once
// Opening and closing game controllers, kept behind an interface so the event translator's hot-plug
// bookkeeping can be driven by tests without SDL's joystick subsystem or a real pad.

#include <cstdint>

namespace engine {

class PadDevices {
public:
    virtual ~PadDevices() = default;

    // Opens the controller at SDL's device index (the index an "added" event carries). Returns the
    // joystick instance id that later events of that pad carry, or -1 when it cannot be opened.
    virtual int32_t Open(int deviceIndex) = 0;
    // Closes a pad by instance id; ids this object did not open are ignored.
    virtual void Close(int32_t instanceId) = 0;
};

}  // namespace engine
