// The accessor factories the seismic datasets hand out. A dataset serves
// one factory object per kind, made on first request; every factory and
// accessor is an unnamed object whose requests carry its label (argument
// `factory`: "<dataset>/<interface>/<n>", argument `accessor`:
// "<factory label>/accessor/<n>").
#ifndef QVL_TESTBED_SEISMICACCESSORSERVANTS_H
#define QVL_TESTBED_SEISMICACCESSORSERVANTS_H

#include "SeismicVolumeModel.h"
#include "Testbed.h"

#include <memory>
#include <string>

namespace qvl_testbed {
namespace seismic {

// The factory of the kind whose interface has the repository ID: a volume
// serves the four bin-grid and the four grid-index factories, a two-dimensional dataset the
// PostStack2dAccessorFactory and the line, trace-set and point-set
// factories. Nil for any other ID.
CORBA::Object_ptr accessorFactory(Testbed &testbed, const std::shared_ptr<DatasetModel> &model,
                                  const std::string &repositoryId);

// Answers injected into what a dataset hands out, which has no name until
// it exists: the target "<dataset>/accessor" stands for every accessor of
// the dataset, "<dataset>/factory" for every accessor factory of it, with
// the same counting as injections into a named object (Testbed::injectGroup).
// The dataset's name, when `target` names one of these groups; else empty.
std::string handedOutDataset(const std::string &target);

} // namespace seismic
} // namespace qvl_testbed

#endif
