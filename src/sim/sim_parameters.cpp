/*
 * Decides whether a simulated drive accepts a raw written word for one parameter, checking first
 * its modify level against the run state and then its absolute limits.
 */
#include "sim/sim_parameters.h"

#include "sim/sim_registers.h"

namespace vantaro::sim {

uint8_t CheckParameterWrite(const SimParameter& parameter, uint16_t raw, bool running) {
    // Refusal is checked before range, so a parameter that is never modifiable answers change
    // refused even for an out-of-range value.
    if (parameter.modifyLevel >= 2 || (parameter.modifyLevel == 1 && running)) {
        return kExceptionChangeRefused;
    }
    // The raw word 0xFFFF is -1 for a signed parameter and 65535 for an unsigned one, and that
    // value is what the limits are compared with.
    const int32_t value = parameter.isSigned ? static_cast<int16_t>(raw) : raw;
    if ((parameter.minimum && value < *parameter.minimum) ||
        (parameter.maximum && value > *parameter.maximum)) {
        return kExceptionIllegalValue;
    }
    return 0;
}

}  // namespace vantaro::sim
