// Kind "Probe": QvlTestbed::Probe, which echoes values unchanged.
#include "Fixture.h"

#include <QvlTestbedDefaults.hh>

namespace qvl_testbed {
namespace {

class Probe : public qvl_defaults::QvlTestbed_Probe {
public:
    EpTypes::DataSequence *echoDataSequence(const EpTypes::DataSequence &values) override
    {
        note("type", std::to_string(static_cast<int>(values._d())));
        return new EpTypes::DataSequence(values);
    }

    EpTypes::DataValue echoDataValue(const EpTypes::DataValue &value) override
    {
        note("type", std::to_string(static_cast<int>(value._d())));
        return value;
    }
};

const bool registered = registerKind<Probe>("Probe");

} // namespace
} // namespace qvl_testbed
