// Transforms between coordinate systems, and the finder that hands them out.
//
// Kind "CoordinateTransform": an EpCoordinateService::Transform, an affine
// map of points: result = matrix * point + offset.
//   id: 32 hexadecimal digits
//   from, to: systems listed before it (required)
//   matrix: three rows of three numbers (identity when missing)
//   offset: three numbers (zero when missing)
//   domain: { "low": [x, y, z], "high": [x, y, z] }, the box of source
//           points the transform is meant for (every point when missing)
//   isDynamic (false), isValid (true): booleans
//   cost: integer 0 to 65535
//   definition, description: texts
//   answerLimit: at most this many points in an answer of applyToSet,
//                whatever was sent (every point when missing)
// Points outside the domain are converted all the same; the result says
// whether none, some or all of them were outside.
//
// Kind "CoordinateFinder": an EpCoordinateService::Finder.
//   id: 32 hexadecimal digits
// get(source, target) answers the first transform declared from the one to
// the other, and NoKnownTransformException when there is none.
#include "CoordinateServants.h"

#include <EpCoordinateServiceDefaults.hh>

#include <utility>

namespace qvl_testbed {
namespace coordinate {
namespace {

using EpCoordinateService::System_ptr;

using TransformBase = DescriptionServant<qvl_defaults::EpCoordinateService_Transform>;

class Transform : public TransformBase {
public:
    Transform(Testbed &testbed, TransformPointer data)
        : TransformBase(data->description), testbed_(testbed), data_(std::move(data))
    {
    }

    DosTypes::UUID_slice *id() override { return uuid(data_->id); }

    EpCoordinateService::System_ptr from() override
    {
        return servedUnchecked<EpCoordinateService::System>(testbed_, data_->from);
    }
    EpCoordinateService::System_ptr to() override
    {
        return servedUnchecked<EpCoordinateService::System>(testbed_, data_->to);
    }
    CORBA::Boolean isDynamic() override { return data_->isDynamic; }
    CORBA::Boolean isValid() override { return data_->isValid; }
    CORBA::UShort cost() override { return data_->cost; }
    char *specification() override { return CORBA::string_dup(data_->definition.c_str()); }

    EpCoordinateService::Result_t applyToPoint(const EpTypes::Point &source, EpTypes::Point &result) override
    {
        result = data_->apply(source);
        return data_->inDomain(source) ? EpCoordinateService::noErrors : EpCoordinateService::allOutOfDomain;
    }

    EpCoordinateService::Result_t applyToSet(const EpTypes::PointSeq &sources, EpTypes::PointSeq_out results) override
    {
        note("points", std::to_string(sources.length()));
        EpTypes::PointSeq_var converted = new EpTypes::PointSeq;
        const EpCoordinateService::Result_t outcome = data_->apply(sources, converted.inout());
        if (data_->answerLimit >= 0 && converted->length() > data_->answerLimit)
            converted->length(static_cast<CORBA::ULong>(data_->answerLimit));
        results = converted._retn();
        return outcome;
    }

private:
    Testbed &testbed_;
    const TransformPointer data_;
};

class Finder : public qvl_defaults::EpCoordinateService_Finder {
public:
    Finder(Testbed &testbed, std::vector<unsigned char> id) : testbed_(testbed), id_(std::move(id)) {}

    DosTypes::UUID_slice *id() override { return uuid(id_); }

    EpCoordinateService::Transform_ptr get(System_ptr source, System_ptr target) override
    {
        const std::string from = noteSystem(testbed_, "source", source);
        const std::string to = noteSystem(testbed_, "target", target);
        if (!from.empty() && !to.empty()) {
            for (const TransformPointer &transform : transformsFrom(from)) {
                if (transform->to == to)
                    return servedUnchecked<EpCoordinateService::Transform>(testbed_, transform->object);
            }
        }
        throw EpCoordinateService::NoKnownTransformException(
            ("No transform is known from " + describe(testbed_, source) + " to " + describe(testbed_, target) + ".")
                .c_str());
    }

private:
    Testbed &testbed_;
    const std::vector<unsigned char> id_;
};

// Three rows of three numbers.
std::array<std::array<double, 3>, 3> readMatrix(const nlohmann::json &entry, const char *field, FixtureContext &context)
{
    std::array<std::array<double, 3>, 3> result = TransformData().matrix;
    const nlohmann::json *matrix = context.field(entry, field);
    if (!matrix)
        return result;
    const std::string shape = std::string("'") + field + "' must be three rows of three numbers";
    if (!matrix->is_array() || matrix->size() != 3)
        context.fail(entry, shape);
    for (std::size_t row = 0; row < 3; ++row) {
        const nlohmann::json &numbers = (*matrix)[row];
        if (!numbers.is_array() || numbers.size() != 3)
            context.fail(entry, shape);
        for (std::size_t column = 0; column < 3; ++column) {
            if (!numbers[column].is_number())
                context.fail(entry, shape);
            result[row][column] = numbers[column].get<double>();
        }
    }
    return result;
}

std::array<double, 3> readOrigin(const nlohmann::json &entry, const char *field, FixtureContext &context)
{
    return readTriple(entry, field, {0.0, 0.0, 0.0}, context);
}

std::string anySystem(const nlohmann::json &entry, const char *field, FixtureContext &context)
{
    return readSystem(entry, field, context);
}

const char *const unbound = "needs the systems 'from' and 'to'";

const Fields<TransformData> transformFields = {
    field("name", &TransformData::object),
    bytes("id", &TransformData::id, 16),
    field("from", &TransformData::from, anySystem).required(unbound),
    field("to", &TransformData::to, anySystem).required(unbound),
    field("isDynamic", &TransformData::isDynamic),
    field("isValid", &TransformData::isValid),
    field("cost", &TransformData::cost),
    field("definition", &TransformData::definition),
    field("description", &TransformData::description),
    field("matrix", &TransformData::matrix, readMatrix),
    field("offset", &TransformData::offset, readOrigin),
    integer("answerLimit", &TransformData::answerLimit, 0, 0xffffffffLL),
    // { "low": [x, y, z], "high": [x, y, z] }
    compound<TransformData>([](const nlohmann::json &entry, FixtureContext &context, TransformData &transform) {
        const nlohmann::json *domain = context.field(entry, "domain");
        if (!domain)
            return;
        if (!domain->is_object() || !domain->contains("low") || !domain->contains("high"))
            context.fail(entry, "'domain' must have the corners 'low' and 'high'");
        transform.bounded = true;
        transform.low = readOrigin(*domain, "low", context);
        transform.high = readOrigin(*domain, "high", context);
    }),
};

PortableServer::ServantBase *makeTransform(const nlohmann::json &entry, FixtureContext &context)
{
    auto transform = std::make_shared<TransformData>(readFields(entry, context, transformFields));
    publish(transform);
    return new Transform(context.testbed(), transform);
}

const bool coordinateTransformServantsRegistered[] = {
    registerKind("CoordinateTransform", makeTransform),
    registerKind("CoordinateFinder",
                 [](const nlohmann::json &entry, FixtureContext &context) {
                     return new Finder(context.testbed(), context.bytes(entry, "id", 16));
                 }),
};

} // namespace

bool TransformData::inDomain(const EpTypes::Point &point) const
{
    if (!bounded)
        return true;
    const double values[3] = {point.x, point.y, point.z};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!(values[i] >= low[i] && values[i] <= high[i]))
            return false;
    }
    return true;
}

EpTypes::Point TransformData::apply(const EpTypes::Point &point) const
{
    const double in[3] = {point.x, point.y, point.z};
    double out[3];
    for (std::size_t row = 0; row < 3; ++row) {
        out[row] = offset[row];
        for (std::size_t column = 0; column < 3; ++column)
            out[row] += matrix[row][column] * in[column];
    }
    return EpTypes::Point{out[0], out[1], out[2]};
}

EpCoordinateService::Result_t TransformData::apply(const EpTypes::PointSeq &points, EpTypes::PointSeq &results) const
{
    results.length(points.length());
    CORBA::ULong outside = 0;
    for (CORBA::ULong i = 0; i < points.length(); ++i) {
        results[i] = apply(points[i]);
        if (!inDomain(points[i]))
            ++outside;
    }
    if (outside == 0)
        return EpCoordinateService::noErrors;
    return outside == points.length() ? EpCoordinateService::allOutOfDomain : EpCoordinateService::subsetOutOfDomain;
}

} // namespace coordinate
} // namespace qvl_testbed
