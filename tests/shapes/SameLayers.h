// What the GIS tests compare layers by: everything a nil system does not
// stand in the way of; and the layers as a peer of the generated code
// holds them, the reference the bytes of the library's anys are compared
// with.
#ifndef QVL_TESTS_SHAPES_SAMELAYERS_H
#define QVL_TESTS_SHAPES_SAMELAYERS_H

#include "core/wire/qvl_EnumConverter.h"
#include "tests/support/LayerAnys.h"
#include "tests/support/ReplyBody.h"

#include <qvl/qvl_GISLayers.h>

#include <EpShape.hh>
#include <EpTypes.hh>

#include <gtest/gtest.h>

#include <type_traits>

namespace qvl_test {

/// Layers equal where comparing them needs no system (a nil one cannot be
/// compared): the name, a nil system or the same remote one, the features.
template <class Layers>
void expectSameLayers(const Layers &expected, const Layers &actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (unsigned int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(expected[i].getName().value(), actual[i].getName().value());
        ASSERT_EQ(expected[i].getCoordinateSystem().isNil(), actual[i].getCoordinateSystem().isNil());
        EXPECT_TRUE(expected[i].getFeatures() == actual[i].getFeatures());
        if (!expected[i].getCoordinateSystem().isNil()) {
            EXPECT_TRUE(expected[i] == actual[i]) << "the same remote system";
        }
    }
}

// ---- The layers as the generated types hold them, element by element

inline EpTypes::PointSeq idlOf(const qvl_Array<qvl_CoordPoint> &points)
{
    EpTypes::PointSeq result;
    result.length(points.size());
    for (CORBA::ULong i = 0; i < result.length(); ++i)
        result[i] = EpTypes::Point{points[i].x, points[i].y, points[i].z};
    return result;
}

inline EpTypes::Point2dSeq idlOf(const qvl_Array<qvl_Point2d> &points)
{
    EpTypes::Point2dSeq result;
    result.length(points.size());
    for (CORBA::ULong i = 0; i < result.length(); ++i)
        result[i] = EpTypes::Point2d{points[i].x, points[i].y};
    return result;
}

/// Each element of `values` through `convert` into a new `Sequence`.
template <class Sequence, class Array, class Convert>
Sequence idlEach(const Array &values, Convert convert)
{
    Sequence result;
    result.length(values.size());
    for (CORBA::ULong i = 0; i < result.length(); ++i)
        result[i] = convert(values[i]);
    return result;
}

inline EpShape::PointFeature idlOf(const qvl_PointFeature &feature)
{
    EpShape::PointFeature result;
    result.name = feature.getName().value();
    result.points = idlOf(feature.getPoints());
    return result;
}

inline EpShape::PolylineFeature idlOf(const qvl_PolylineFeature &feature)
{
    EpShape::PolylineFeature result;
    result.name = feature.getName().value();
    result.lines = idlEach<EpTypes::PointSeqSeq>(feature.getLines(),
                                                 [](const qvl_Array<qvl_CoordPoint> &line) { return idlOf(line); });
    return result;
}

inline EpShape::PolygonalArea2dFeature idlOf(const qvl_PolygonalArea2dFeature &feature)
{
    EpShape::PolygonalArea2dFeature result;
    result.name = feature.getName().value();
    result.areas = idlEach<EpShape::PolygonalArea2dSeq>(feature.getAreas(), [](const qvl_PolygonalArea2d &area) {
        EpShape::PolygonalArea2d idl;
        idl.outerBoundary = idlOf(area.getOuterBoundary());
        idl.innerBoundaries = idlEach<EpTypes::Point2dSeqSeq>(
            area.getInnerBoundaries(), [](const qvl_Array<qvl_Point2d> &hole) { return idlOf(hole); });
        return idl;
    });
    return result;
}

/// The layers of `layers` as the IDL layer sequence `Sequence`, each with
/// its system's reference (nil for a nil system).
template <class Sequence, class Layers>
Sequence idlLayersOf(const Layers &layers)
{
    return idlEach<Sequence>(layers, [](const auto &layer) {
        typename std::remove_reference<decltype(Sequence()[0])>::type idl;
        idl.name = layer.getName().value();
        idl.cs = qvl_EnumConverter::makeEpCoordinateSystem(layer.getCoordinateSystem());
        idl.features =
            idlEach<decltype(idl.features)>(layer.getFeatures(), [](const auto &feature) { return idlOf(feature); });
        return idl;
    });
}

inline EpShape::PointLayerSeq idlOf(const qvl_PointLayerArray &layers)
{
    return idlLayersOf<EpShape::PointLayerSeq>(layers);
}

inline EpShape::PolylineLayerSeq idlOf(const qvl_PolylineLayerArray &layers)
{
    return idlLayersOf<EpShape::PolylineLayerSeq>(layers);
}

inline EpShape::PolygonalArea2dLayerSeq idlOf(const qvl_PolygonalArea2dLayerArray &layers)
{
    return idlLayersOf<EpShape::PolygonalArea2dLayerSeq>(layers);
}

// ---- Hand-written bytes of layers in anys

/// One layer named "L" on no system, as an any of `Layers` holds it, its
/// bytes unchecked: `rest` writes what follows the system (the features).
template <class Layers, class Rest>
CORBA::Any oneLayer(Rest rest)
{
    return bytesAs<Layers>([&](cdrStream &stream) {
        CORBA::ULong(1) >>= stream;
        stream.marshalString("L", 0);
        EpCoordinateService::System_Helper::marshalObjRef(EpCoordinateService::System::_nil(), stream);
        rest(stream);
    });
}

/// The same of one feature named "F": `rest` writes what follows its name.
template <class Layers, class Rest>
CORBA::Any oneFeature(Rest rest)
{
    return oneLayer<Layers>([&](cdrStream &stream) {
        CORBA::ULong(1) >>= stream;
        stream.marshalString("F", 0);
        rest(stream);
    });
}

} // namespace qvl_test

#endif
