// The interpretation and shape wrappers' tests, against a testbed serving
// tests/interpretation/interpretation_fixture.json: the domain fixture
// (tests/support/DomainTest.h) grown with what these wrappers ask for.
//
// In "Troll" (domainProject; store "north", data server northServer), all
// owned by the session "Domain":
// - the survey "Troll 3D" (survey, the seismic survey kind) with the key
//   string "north/Troll/SeismicGeometry3d/1", and the 2-D line "TR-01"
//   (line, in lineSet) with "north/Troll/LineGeometry2d/1"; the session
//   converts both key texts, and "north/Troll/Well/1" to the well wellA;
// - the earth models "North sea model" (EM, depth; features H1, H2, F1,
//   GF, plainFeature; representations HG, FPS, FPS2) and "Shallow model"
//   (shallowModel, time, empty); looseModel (unspecified domain),
//   westModel (on westServer) and southModel (on southServer) are in no
//   project;
// - the horizons "Top chalk" (H1: colour 255, 128, 0, "Cretaceous", 66.5
//   "Ma") and H2 (empty name, colour 256, 7, 1000, age 12.5 without unit),
//   the fault "Main fault" (F1), the geologic feature "Salt body" (GF, of
//   the kind "SaltBody") and the feature "Marker" (plainFeature);
// - the horizon grid HG (of H1 in EM, depth) picked on the survey and the
//   line along "Inline" at 20250614; the fault polyline sets FPS (of F1 in
//   EM, time, on the system surveyTime; segments seg-1 picked on the
//   survey along "Inline" 1010, seg-2 along "Crossline" 2020, seg-3 with a
//   nil geometry) and FPS2 (of F1 in EM, no segments, ids "other-<n>");
//   bareSet, of no model or feature, in no project;
// - the factories northServer offers: horizonFactory (creates H2),
//   faultFactory (F1), gridFactory (HG; types "Depth", "Amplitude"),
//   faultSetFactory (FPS2).
// "Oseberg" (westProject, westServer) offers factories of other kinds under
// the interpretation ones; "Heidrun" (unownedProject, on northServer) is
// owned by no session; "Frigg" (emptyProject) offers none.
// Shapes: grid (a Grid2d of 2 x 2 on surveyTime; property "z" in "ms",
// values 1, 4, 3 and a null where 6 would be) and sticks (a PolylineSet on surveyTime: pl-1,
// an empty pl-2 and pl-3; properties "amplitude", FLOAT, null 0.1, no unit,
// and "time", DOUBLE, null -999.25, in "ms").
#ifndef QVL_TESTS_SUPPORT_INTERPRETATIONTEST_H
#define QVL_TESTS_SUPPORT_INTERPRETATIONTEST_H

#include "tests/support/PublicFailure.h"
#include "tests/support/DomainTest.h"

#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_EarthModel.h>
#include <qvl/qvl_GeologicFault.h>
#include <qvl/qvl_Horizon.h>
#include <qvl/qvl_PolylineData.h>

#include <EpEntity.hh>
#include <EpiInterpretation.hh>
#include <EpiProject.hh>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvl_test {

class InterpretationTest : public DomainTest {
public:
    static constexpr const char *kSurveyKey = "north/Troll/SeismicGeometry3d/1";
    static constexpr const char *kLineKey = "north/Troll/LineGeometry2d/1";
    static constexpr const char *kWellKey = "north/Troll/Well/1";

protected:
    static qvl_Entity entity(const char *name) { return fixtureObject<qvl_Entity, EpEntity::Entity>(name); }
    static qvl_EarthModel earthModel(const char *name)
    {
        return fixtureObject<qvl_EarthModel, EpiInterpretation::EarthModel>(name);
    }
    static qvl_Feature feature(const char *name)
    {
        return fixtureObject<qvl_Feature, EpiInterpretation::Feature>(name);
    }
    static qvl_Horizon horizon(const char *name)
    {
        return fixtureObject<qvl_Horizon, EpiInterpretation::Horizon>(name);
    }
    static qvl_GeologicFault fault(const char *name)
    {
        return fixtureObject<qvl_GeologicFault, EpiInterpretation::GeologicFault>(name);
    }
    static qvl_FeatureRepresentation representation(const char *name)
    {
        return fixtureObject<qvl_FeatureRepresentation, EpiInterpretation::FeatureRepresentation>(name);
    }
    static qvl_Project project(const char *name) { return fixtureObject<qvl_Project, EpiProject::Project>(name); }
    static qvl_CoordSystem system(const char *key) { return qvl_CoordSystem::getFromKey(key); }

    /// The ids of entities, in order, for comparison with the fixture's.
    template <class Wrapper>
    static std::vector<std::string> idsOf(const qvl_Array<Wrapper> &entities)
    {
        std::vector<std::string> ids;
        for (unsigned int i = 0; i < entities.size(); ++i)
            ids.emplace_back(entities[i].getId().value());
        return ids;
    }
    static std::vector<std::string> idsOf(const std::vector<const char *> &names)
    {
        std::vector<std::string> ids;
        for (const char *name : names)
            ids.emplace_back(entity(name).getId().value());
        return ids;
    }

    /// The one request of `operation` that `target` received: its argument
    /// `name` ("(none)" without it).
    std::string sent(const char *target, const char *operation, const char *name)
    {
        const auto requests = received(target, operation);
        EXPECT_EQ(1U, requests.size()) << target << "." << operation;
        return requests.empty() ? std::string("(no request)") : qvl_idl_test::argument(requests.back(), name);
    }

    /// The texts of an array, in order.
    static std::vector<std::string> textsOf(const qvl_Array<qvl_cppUtil::String> &texts)
    {
        std::vector<std::string> result;
        for (unsigned int i = 0; i < texts.size(); ++i)
            result.emplace_back(texts[i].value());
        return result;
    }
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    static Pairs pairsOf(const qvl_Array<qvl_StringPair> &pairs)
    {
        Pairs result;
        for (unsigned int i = 0; i < pairs.size(); ++i)
            result.emplace_back(pairs[i].getKey().value(), pairs[i].getValue().value());
        return result;
    }
    using Vertices = std::vector<std::vector<double>>;
    /// A polyline of `id` through `vertices` ({x, y, z} each).
    static qvl_PolylineData polyline(const char *id, const Vertices &vertices)
    {
        qvl_PolylineData data;
        data.id = id;
        data.vertices = qvl_Array<qvl_CoordPoint>(static_cast<unsigned int>(vertices.size()));
        for (unsigned int i = 0; i < vertices.size(); ++i)
            data.vertices.set(i, qvl_CoordPoint(vertices[i][0], vertices[i][1], vertices[i][2]));
        return data;
    }
    /// The points as {x, y, z} each, in order.
    static Vertices verticesOf(const qvl_Array<qvl_CoordPoint> &points)
    {
        Vertices result;
        for (unsigned int i = 0; i < points.size(); ++i)
            result.push_back({points[i].x, points[i].y, points[i].z});
        return result;
    }
    static qvl_Array<qvl_StringPair> origin(const Pairs &pairs)
    {
        qvl_Array<qvl_StringPair> result(static_cast<unsigned int>(pairs.size()));
        for (unsigned int i = 0; i < result.size(); ++i)
            result.set(i, qvl_StringPair(pairs[i].first.c_str(), pairs[i].second.c_str()));
        return result;
    }
};

} // namespace qvl_test

#endif
