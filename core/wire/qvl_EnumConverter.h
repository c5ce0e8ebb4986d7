// Enumerations between their IDL and library forms, as the wrappers need
// them on the way out to a server and back. Every member is inline, so each
// wrapper source that uses one carries its own copy; none has state.
#ifndef QVL_CORE_ENUMCONVERTER_H
#define QVL_CORE_ENUMCONVERTER_H

#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"

#include <qvl/cppUtil/DataType.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Unit.h>

#include <EpCoordinateService.hh>
#include <EpDataStore.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>

#include <string>

class qvl_EnumConverter {
public:
    /// The library's write policy of the same number. Any number but 0 to 3
    /// throws qvl_SystemException "Could not convert an
    /// EpDataStore::WritePolicy to an qvl_Entity::WritePolicy. ", the
    /// refusal of the number chained.
    static qvl_Entity::WritePolicy makeQvlWritePolicy(EpDataStore::WritePolicy policy)
    {
        return makeQvlWritePolicy(static_cast<CORBA::ULong>(policy));
    }

    /// The same for the policy's wire number: an IDL enumeration cannot hold
    /// a number beyond its enumerators, so a stray one is checked as a number.
    static qvl_Entity::WritePolicy makeQvlWritePolicy(CORBA::ULong policy)
    {
        return qvl_failure::run(
            QVL_SITE(qvl_EnumConverter, makeQvlWritePolicy,
                     "Could not convert an EpDataStore::WritePolicy to an qvl_Entity::WritePolicy. "),
            [&] {
                if (policy > EpDataStore::WP_NEVER)
                    throw qvl_SystemException(qvl_cppUtil::String("Could not map the policy to an "
                                                                  "qvl_Entity::WritePolicy: ") +
                                              std::to_string(policy).c_str());
                return static_cast<qvl_Entity::WritePolicy>(policy);
            });
    }

    /// The servers' write policy of the same number. Any number but 0 to 3
    /// throws qvl_SystemException "Could not convert an
    /// qvl_Entity::WritePolicy to an EpDataStore::WritePolicy. ", the
    /// refusal of the number chained.
    static EpDataStore::WritePolicy makeEpWritePolicy(qvl_Entity::WritePolicy policy)
    {
        return qvl_failure::run(
            QVL_SITE(qvl_EnumConverter, makeEpWritePolicy,
                     "Could not convert an qvl_Entity::WritePolicy to an EpDataStore::WritePolicy. "),
            [&] {
                if (policy < qvl_Entity::WP_ON_REQUEST || policy > qvl_Entity::WP_NEVER)
                    throw qvl_SystemException(qvl_cppUtil::String("The given policy couldn't be mapped a "
                                                                  "EpDataStore::WritePolicy: ") +
                                              std::to_string(static_cast<int>(policy)).c_str());
                return static_cast<EpDataStore::WritePolicy>(policy);
            });
    }

    /// The element type of the same number. Any number but 0 to 5 throws
    /// qvl_SystemException "Invalid input in
    /// qvl_EnumConverter::makeQvlDataType", unwrapped.
    static DataType makeQvlDataType(EpTypes::DataType type) { return makeQvlDataType(static_cast<CORBA::ULong>(type)); }

    /// The same for the type's wire number (see makeQvlWritePolicy).
    static DataType makeQvlDataType(CORBA::ULong type)
    {
        if (type > EpTypes::UBYTE_TYPE)
            throw qvl_SystemException("Invalid input in qvl_EnumConverter::makeQvlDataType");
        return static_cast<DataType>(type);
    }

    /// The servers' element type of the same number. A DataType is an int
    /// and may hold any number; all but 0 to 5 throw qvl_SystemException
    /// "Invalid input in qvl_EnumConverter::makeEpDataType", unwrapped.
    static EpTypes::DataType makeEpDataType(DataType type)
    {
        if (type < DATA_TYPE_SIGNED_CHAR || type > DATA_TYPE_UNSIGNED_CHAR)
            throw qvl_SystemException("Invalid input in qvl_EnumConverter::makeEpDataType");
        return static_cast<EpTypes::DataType>(type);
    }

    /// The unit's reference as the servers take it, duplicated (the caller
    /// releases it); nil for a unit that holds none.
    static EpUnitOfMeasureService::Unit_ptr makeEpUnit(const qvl_Unit &unit)
    {
        return qvl_failure::run(QVL_SITE(qvl_EnumConverter, makeEpUnit,
                                         "Could not convert an qvl_Unit to an EpUnitOfMeasureService::Unit. "),
                                [&] {
                                    if (unit.isNil())
                                        return EpUnitOfMeasureService::Unit::_nil();
                                    return EpUnitOfMeasureService::Unit::_duplicate(
                                        qvl_RemoteAccess::reference<EpUnitOfMeasureService::Unit>(unit));
                                });
    }

    /// The system's reference as the servers take it, duplicated (the
    /// caller releases it); nil for a nil system.
    static EpCoordinateService::System_ptr makeEpCoordinateSystem(const qvl_CoordSystem &system)
    {
        return qvl_failure::run(QVL_SITE(qvl_EnumConverter, makeEpCoordinateSystem,
                                         "Could not convert an qvl_CoordSystem to an EpCoordinateService::System. "),
                                [&] {
                                    if (system.isNil())
                                        return EpCoordinateService::System::_nil();
                                    return EpCoordinateService::System::_duplicate(
                                        qvl_RemoteAccess::reference<EpCoordinateService::System>(system));
                                });
    }
};

#endif
