// The eight listings of a project's seismic objects, each one entity query
// on the project's data server with the project's name bound, and the
// objects of stringified references.
#include "tests/support/SeismicTest.h"

#include <qvl/qvl_LineGeometry2d.h>
#include <qvl/qvl_PostStack2d.h>
#include <qvl/qvl_PostStack3d.h>

#include <EpiSeismic.hh>

#include <functional>

namespace qvl_test {
namespace {

class SeismicListingTest : public SeismicTest {};

// Each listing runs on the domain project and must return its fixture count, and the journal must
// then hold exactly one evaluate on "northQueries". That request's query selects the row's type,
// filtered by projectName bound to :prjname, and the bound value must be "Troll".
TEST_F(SeismicListingTest, EachListingIsOneQueryByTheProjectsName)
{
    const struct {
        const char *type;
        std::function<unsigned int(const qvl_Project &)> list;
        // The number of objects of this type that the domain project's fixture holds; an empty
        // project must list none of them.
        unsigned int found;
    } listings[] = {
        {"EpiSeismic_SeismicDataset",
         [](const qvl_Project &p) { return qvl_SeismicDataset::getSeismicDatasetsInProject(p).size(); }, 8},
        {"EpiSeismic_PostStack3d",
         [](const qvl_Project &p) { return qvl_PostStack3d::getPostStack3dsInProject(p).size(); }, 7},
        {"EpiSeismic_BrickVolume",
         [](const qvl_Project &p) { return qvl_BrickVolume::getBrickVolumesInProject(p).size(); }, 1},
        {"EpiSeismic_PostStack2d",
         [](const qvl_Project &p) { return qvl_PostStack2d::getPostStack2dsInProject(p).size(); }, 1},
        {"EpiSeismic_SeismicGeometry",
         [](const qvl_Project &p) { return qvl_SeismicGeometry::getSeismicGeometrysInProject(p).size(); }, 2},
        {"EpiSeismic_SeismicGeometry3d",
         [](const qvl_Project &p) { return qvl_SeismicGeometry3d::getSeismicGeometry3dsInProject(p).size(); }, 1},
        {"EpiSeismic_LineGeometry2d",
         [](const qvl_Project &p) { return qvl_LineGeometry2d::getLineGeometry2dsInProject(p).size(); }, 1},
        {"EpiSeismic_LineGeometry2dSet",
         [](const qvl_Project &p) { return qvl_LineGeometry2dSet::getLineGeometry2dSetsInProject(p).size(); }, 1},
    };
    for (const auto &l : listings) {
        control_->clearJournal();
        EXPECT_EQ(l.list(domainProject()), l.found) << l.type;
        const auto evaluated = received("northQueries", "evaluate");
        ASSERT_EQ(evaluated.size(), 1u) << l.type;
        EXPECT_EQ(qvl_idl_test::argument(evaluated[0], "query"),
                  std::string("SELECT ") + l.type + " WHERE " + l.type + ".projectName = :prjname");
        EXPECT_EQ(qvl_idl_test::argument(evaluated[0], ":prjname"), "Troll") << l.type;
        // The journal is cleared after the empty project's listing, so the check at the end of the
        // loop covers only the nil-project call.
        EXPECT_EQ(l.list(emptyProject()), 0u) << l.type;
        control_->clearJournal();
        // A default-constructed qvl_Project is nil. It is refused as a user exception whose trace
        // holds only the nil-parameter line, and the empty journal after it shows the refusal
        // comes before any request.
        const Failure nilProject = failureOf([&] { l.list(qvl_Project()); });
        EXPECT_EQ(nilProject.kind, "qvl_UserException") << l.type;
        EXPECT_EQ(nilProject.trace, (std::vector<std::string>{"qvl_Project input parameter is nil. "})) << l.type;
        EXPECT_EQ(journal(), std::vector<std::string>()) << l.type;
    }
}

// getFromString builds an object only from a reference of its own class. A volume and a line
// geometry come back with their fixture names, but "line1Amp" given to PostStack3d fails because
// the narrowed reference comes back nil.
TEST_F(SeismicListingTest, StringifiedReferencesGiveTheirObjectsOfTheClassOnly)
{
    const qvl_PostStack3d v = qvl_PostStack3d::getFromString(iorOf("volFloat").c_str());
    EXPECT_STREQ(v.getDatasetName().value(), "Troll float");
    EXPECT_STREQ(qvl_LineGeometry2d::getFromString(iorOf("line1").c_str()).getName().value(), "T-101");
    EXPECT_EQ(failureOf([&] { qvl_PostStack3d::getFromString(iorOf("line1Amp").c_str()); }),
              (Failure{"qvl_UserException",
                       "Couldn't create a PostStack3d object from given stringified reference. ",
                       {"Caught an qvl_UserException exception in the qvl_PostStack3d::getFromString method. ",
                        "The EpiSeismic::PostStack3d came back nil. "}}));
}

} // namespace
} // namespace qvl_test
