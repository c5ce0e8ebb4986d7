// The data-store side of the seismic geometries, and the seismic store
// factories.
//
// Kinds "SeismicGeometry3dStore", "LineGeometry2dStore" and
// "LineGeometry2dSetStore": a data store (EntityStore.h fields: storeKey,
// storeKeyString, storeName, storeType, installationName...) that serves
// the geometries its field "data" names by their data keys ([{ "key": data
// key, "object": name }]). Each operation answers as the object's own
// operation of the same name does (SeismicGeometryServants.cpp), without a
// request to the object: the store's journal entry holds the key (noteKey)
// and what the object's operation notes. A key that names none of them is
// a StoreException, and so is a failure the store's operation does not
// declare (a bad axis or tag). "lattice" (an object) and "measures"
// (objects) are what getGridLattice and getGridMeasures answer for every
// key, with one name per measure ({ id: the measure's name, kind
// "measure" }); the selector is noted as "selector".
//
// Kinds "SeismicGeometry3dStoreFactory", "LineGeometry2dStoreFactory",
// "LineGeometry2dSetStoreFactory", "PostStack3dStoreFactory",
// "BrickVolumeStoreFactory" and "PostStack2dStoreFactory": "store" (an
// object, required) is what their create operations and the inherited
// createStore answer; each records the store key's name ("storeKey") and
// the session ("session") in the order of its parameters.
#include "core/objects/EntityServant.h"
#include "SeismicGeometryModels.h"

#include <EpiSeismicDefaults.hh>

#include <string>
#include <vector>

namespace qvl_testbed {
namespace seismic {
namespace {

using Json = nlohmann::json;

template <class Default>
using StoreBase = StoreServant<BaseObjectServant<FixtureServant<Default>>>;

template <class Default>
class SeismicStore : public StoreBase<Default> {
public:
    SeismicStore(const Json &entry, FixtureContext &context)
        : StoreBase<Default>(entry, context), data_(storedData(entry, context)),
          lattice_(context.reference(entry, "lattice")), measures_(context.references(entry, "measures"))
    {
    }

protected:
    // The servant of the object `key` names, recording the key; a
    // StoreException for a key of no object of this store.
    template <class Servant>
    Servant &datum(const EpDataStore::DataKey &key)
    {
        noteKey(key);
        for (const StoredDatum &stored : data_) {
            if (sameKey(stored.key, key)) {
                if (Servant *servant = Registry<Servant>::find(stored.object))
                    return *servant;
            }
        }
        throw failure("The data key names no datum of this store.", key);
    }

    EpDataStore::StoreException failure(const std::string &reason, const EpDataStore::DataKey &key)
    {
        const std::string self = this->testbed_.nameOf(*this);
        EpDataStore::Store_var reference = this->testbed_.template referenceAs<EpDataStore::Store>(self);
        return EpDataStore::StoreException(reason.c_str(), self.c_str(), reference.in(), key);
    }

    EpSampledData::Grid_ptr lattice(CORBA::Long selector)
    {
        note("selector", std::to_string(selector));
        return served<EpSampledData::Grid>(this->testbed_, lattice_);
    }

    EpSampledData::GridMeasureSeq *measures(CORBA::Long selector, EpTypes::NameSeq_out names)
    {
        note("selector", std::to_string(selector));
        EpTypes::NameSeq_var measureNames = new EpTypes::NameSeq;
        measureNames->length(static_cast<CORBA::ULong>(measures_.size()));
        auto result = new EpSampledData::GridMeasureSeq;
        result->length(measureNames->length());
        for (CORBA::ULong i = 0; i < result->length(); ++i) {
            (*result)[i] = served<EpSampledData::GridMeasure>(this->testbed_, measures_[i]);
            measureNames[i].length(1);
            measureNames[i][0].id = measures_[i].c_str();
            measureNames[i][0].kind = "measure";
        }
        names = measureNames._retn();
        return result;
    }

private:
    const std::vector<StoredDatum> data_;
    const std::string lattice_;
    const std::vector<std::string> measures_;
};

// The five operations of EpiSeismic::SeismicGeometryStore over the
// geometry servants of kind Servant.
template <class Default, class Servant>
class GeometryStore : public SeismicStore<Default> {
public:
    using SeismicStore<Default>::SeismicStore;

    EpSampledData::Grid_ptr getGridLattice(const EpDataStore::DataKey &key, CORBA::Long selector) override
    {
        this->template datum<Servant>(key);
        return this->lattice(selector);
    }

    EpSampledData::GridMeasureSeq *getGridMeasures(const EpDataStore::DataKey &key, CORBA::Long selector,
                                                   EpTypes::NameSeq_out names) override
    {
        this->template datum<Servant>(key);
        return this->measures(selector, names);
    }

    EpiSeismic::SeismicDatasetSeq *getSeismicDatasets(const EpDataStore::DataKey &key) override
    {
        return this->template datum<Servant>(key).getSeismicDatasets();
    }

    EpiSeismic::AnnotationTagSeq *getAnnotationTags(const EpDataStore::DataKey &key, EpTypes::Axis axis) override
    {
        Servant &geometry = this->template datum<Servant>(key);
        try {
            return geometry.getAnnotationTags(axis);
        } catch (const EpiSeismic::BadAxisException &e) {
            throw this->failure(e.reason.in(), key);
        }
    }

    EpiSeismic::AnnotationCoordinates *getAxisAnnotation(const EpDataStore::DataKey &key, EpTypes::Axis axis,
                                                         const char *tag) override
    {
        Servant &geometry = this->template datum<Servant>(key);
        try {
            return geometry.getAxisAnnotation(axis, tag);
        } catch (const EpiSeismic::BadAxisException &e) {
            throw this->failure(e.reason.in(), key);
        } catch (const EpiSeismic::BadAnnotationTagException &e) {
            throw this->failure(e.reason.in(), key);
        }
    }

    EpTypes::PointSeq *getExtent(const EpDataStore::DataKey &key, EpCoordinateService::System_ptr cs) override
    {
        return this->template datum<Servant>(key).getExtent(cs);
    }
};

using SurveyStore = GeometryStore<qvl_defaults::EpiSeismic_SeismicGeometry3dStore, POA_EpiSeismic::SeismicGeometry3d>;

class LineStore : public GeometryStore<qvl_defaults::EpiSeismic_LineGeometry2dStore, POA_EpiSeismic::LineGeometry2d> {
public:
    using GeometryStore::GeometryStore;

    EpiSeismic::Line2dAnnotationSeq *getAnnotations(const EpDataStore::DataKey &key, EpCoordinateService::System_ptr cs,
                                                    CORBA::ULong first, CORBA::ULong last, CORBA::Float value,
                                                    EpUnitOfMeasureService::Linear_ptr unit) override
    {
        return datum<POA_EpiSeismic::LineGeometry2d>(key).getAnnotations(cs, first, last, value, unit);
    }
};

class LineSetStore : public SeismicStore<qvl_defaults::EpiSeismic_LineGeometry2dSetStore> {
public:
    using SeismicStore::SeismicStore;

    EpiSeismic::LineGeometry2dSeq *getLineGeometry2ds(const EpDataStore::DataKey &key) override
    {
        return datum<POA_EpiSeismic::LineGeometry2dSet>(key).getLineGeometry2ds();
    }
};

// ---- Store factories ----

template <class Default>
class StoreFactory : public FixtureServant<Default> {
public:
    StoreFactory(const Json &entry, FixtureContext &context)
        : FixtureServant<Default>(entry, context), store_(context.reference(entry, "store"))
    {
        if (store_.empty())
            context.fail(entry, "'store' is required: the store its create operations answer");
    }

    EpDataStore::Store_ptr createStore(const EpDataStore::StoreKey &key, EpSession::Session_ptr requester) override
    {
        return create<EpDataStore::Store>(key, requester);
    }

protected:
    template <class Store>
    typename Store::_ptr_type create(const EpDataStore::StoreKey &key, EpSession::Session_ptr session)
    {
        note("storeKey", key.name.in());
        note("session", describe(this->testbed_, session));
        return servedUnchecked<Store>(this->testbed_, store_);
    }

private:
    const std::string store_;
};

#define QVL_SEISMIC_STORE_FACTORY(Factory, Store)                                                                      \
    class Factory : public StoreFactory<qvl_defaults::EpiSeismic_##Factory> {                                          \
    public:                                                                                                            \
        using StoreFactory::StoreFactory;                                                                              \
        EpiSeismic::Store##_ptr create##Store(const EpDataStore::StoreKey &key,                                        \
                                              EpSession::Session_ptr session) override                                 \
        {                                                                                                              \
            return create<EpiSeismic::Store>(key, session);                                                            \
        }                                                                                                              \
    };

QVL_SEISMIC_STORE_FACTORY(SeismicGeometry3dStoreFactory, SeismicGeometry3dStore)
QVL_SEISMIC_STORE_FACTORY(LineGeometry2dStoreFactory, LineGeometry2dStore)
QVL_SEISMIC_STORE_FACTORY(LineGeometry2dSetStoreFactory, LineGeometry2dSetStore)
QVL_SEISMIC_STORE_FACTORY(PostStack3dStoreFactory, PostStack3dStore)
QVL_SEISMIC_STORE_FACTORY(PostStack2dStoreFactory, PostStack2dStore)
#undef QVL_SEISMIC_STORE_FACTORY

// Creates brick stores and, through its base, post-stack stores: the same
// store for both.
class BrickVolumeStoreFactory : public StoreFactory<qvl_defaults::EpiSeismic_BrickVolumeStoreFactory> {
public:
    using StoreFactory::StoreFactory;
    EpiSeismic::PostStack3dStore_ptr createPostStack3dStore(const EpDataStore::StoreKey &key,
                                                            EpSession::Session_ptr session) override
    {
        return create<EpiSeismic::PostStack3dStore>(key, session);
    }
    EpiSeismic::BrickVolumeStore_ptr createBrickVolumeStore(const EpDataStore::StoreKey &key,
                                                            EpSession::Session_ptr session) override
    {
        return create<EpiSeismic::BrickVolumeStore>(key, session);
    }
};

const bool seismicStoreServantsRegistered =
    registerKind<SurveyStore>("SeismicGeometry3dStore") && registerKind<LineStore>("LineGeometry2dStore") &&
    registerKind<LineSetStore>("LineGeometry2dSetStore") &&
    registerKind<SeismicGeometry3dStoreFactory>("SeismicGeometry3dStoreFactory") &&
    registerKind<LineGeometry2dStoreFactory>("LineGeometry2dStoreFactory") &&
    registerKind<LineGeometry2dSetStoreFactory>("LineGeometry2dSetStoreFactory") &&
    registerKind<PostStack3dStoreFactory>("PostStack3dStoreFactory") &&
    registerKind<BrickVolumeStoreFactory>("BrickVolumeStoreFactory") &&
    registerKind<PostStack2dStoreFactory>("PostStack2dStoreFactory");

} // namespace
} // namespace seismic
} // namespace qvl_testbed
