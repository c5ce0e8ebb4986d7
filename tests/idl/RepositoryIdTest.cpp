// The wire names of the generated types: repository IDs, member names,
// union labels and enumerators, as their type codes carry them.
#include "tests/support/IdlTest.h"

#include <DosTypes.hh>
#include <EpBase.hh>
#include <EpServer.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace repository_id_test {

// Pairs a stub's static type code with the exact repository ID it must report, so one table can
// cover several modules and nested scopes alike.
struct Named {
    // A plain pointer to the stub's static type code; nothing in this test duplicates or releases
    // it.
    CORBA::TypeCode_ptr type;
    // The whole expected ID, compared character by character, so the prefix, the scope path and
    // the ":1.0" suffix must all match.
    const char *id;
};

// Every generated module must use the same prefix, and a nested scope such as
// InstallationRepository or Unit must appear in the path between the module and the type's name.
TEST(RepositoryIdTest, EveryModuleUsesTheOnePrefix)
{
    // Built inside the test body so every _tc_ pointer is read after the stubs' static
    // initialisation has set it.
    const Named cases[] = {
        {DosTypes::_tc_UUID, "IDL:qvl.org/DosTypes/UUID:1.0"},
        {DosTypes::_tc_LUID, "IDL:qvl.org/DosTypes/LUID:1.0"},
        {DosTypes::_tc_ByteSeq, "IDL:qvl.org/DosTypes/ByteSeq:1.0"},
        {DosTypes::_tc_StringSeqSeq, "IDL:qvl.org/DosTypes/StringSeqSeq:1.0"},
        {DosTypes::_tc_NamedObject, "IDL:qvl.org/DosTypes/NamedObject:1.0"},
        {DosTypes::_tc_NamedObjectSeq, "IDL:qvl.org/DosTypes/NamedObjectSeq:1.0"},

        {EpTypes::_tc_UByte, "IDL:qvl.org/EpTypes/UByte:1.0"},
        {EpTypes::_tc_DataType, "IDL:qvl.org/EpTypes/DataType:1.0"},
        {EpTypes::_tc_DataValue, "IDL:qvl.org/EpTypes/DataValue:1.0"},
        {EpTypes::_tc_DataSequence, "IDL:qvl.org/EpTypes/DataSequence:1.0"},
        {EpTypes::_tc_GridAxisRange, "IDL:qvl.org/EpTypes/GridAxisRange:1.0"},
        {EpTypes::_tc_Grid3dOrder, "IDL:qvl.org/EpTypes/Grid3dOrder:1.0"},
        {EpTypes::_tc_BadSequenceSizeException, "IDL:qvl.org/EpTypes/BadSequenceSizeException:1.0"},
        {EpTypes::_tc_KeyConversionException, "IDL:qvl.org/EpTypes/KeyConversionException:1.0"},
        {EpTypes::_tc_Date, "IDL:qvl.org/EpTypes/Date:1.0"},
        {EpTypes::_tc_NameSeq, "IDL:qvl.org/EpTypes/NameSeq:1.0"},
        {EpTypes::_tc_PropertiesSeq, "IDL:qvl.org/EpTypes/PropertiesSeq:1.0"},
        {EpTypes::_tc_Grid3dAccessOrder, "IDL:qvl.org/EpTypes/Grid3dAccessOrder:1.0"},

        {EpServer::_tc_ServersNotExistException, "IDL:qvl.org/EpServer/ServersNotExistException:1.0"},
        {EpServer::_tc_ServerHostInfo, "IDL:qvl.org/EpServer/ServerHostInfo:1.0"},
        {EpServer::_tc_Server, "IDL:qvl.org/EpServer/Server:1.0"},
        {EpServer::_tc_DataServer, "IDL:qvl.org/EpServer/DataServer:1.0"},
        {EpServer::_tc_DataServerSeq, "IDL:qvl.org/EpServer/DataServerSeq:1.0"},
        {EpServer::InstallationRepository::_tc_InstallationInfo,
         "IDL:qvl.org/EpServer/InstallationRepository/InstallationInfo:1.0"},
        {EpServer::InstallationRepository::_tc_InstallationInfoSeq,
         "IDL:qvl.org/EpServer/InstallationRepository/InstallationInfoSeq:1.0"},
        {EpServer::_tc_InstallationRepository, "IDL:qvl.org/EpServer/InstallationRepository:1.0"},

        {EpUnitOfMeasureService::_tc_ConversionException, "IDL:qvl.org/EpUnitOfMeasureService/ConversionException:1.0"},
        {EpUnitOfMeasureService::Unit::_tc_Conversion, "IDL:qvl.org/EpUnitOfMeasureService/Unit/Conversion:1.0"},
        {EpUnitOfMeasureService::Unit::_tc_Specification, "IDL:qvl.org/EpUnitOfMeasureService/Unit/Specification:1.0"},
        {EpUnitOfMeasureService::_tc_Unit, "IDL:qvl.org/EpUnitOfMeasureService/Unit:1.0"},
        {EpUnitOfMeasureService::_tc_Server, "IDL:qvl.org/EpUnitOfMeasureService/Server:1.0"},
        {EpUnitOfMeasureService::_tc_Finder, "IDL:qvl.org/EpUnitOfMeasureService/Finder:1.0"},
        {EpUnitOfMeasureService::_tc_UnitPreferences, "IDL:qvl.org/EpUnitOfMeasureService/UnitPreferences:1.0"},
        {EpUnitOfMeasureService::_tc_LinearSeq, "IDL:qvl.org/EpUnitOfMeasureService/LinearSeq:1.0"},

        {EpBase::_tc_Identity, "IDL:qvl.org/EpBase/Identity:1.0"},
        {EpBase::_tc_LifeCycleObject, "IDL:qvl.org/EpBase/LifeCycleObject:1.0"},
        {EpBase::_tc_BaseObject, "IDL:qvl.org/EpBase/BaseObject:1.0"},
        {EpBase::_tc_BaseObjectSeq, "IDL:qvl.org/EpBase/BaseObjectSeq:1.0"},

        // The standard modules keep their own.
        {CosLifeCycle::_tc_NoFactory, "IDL:omg.org/CosLifeCycle/NoFactory:1.0"},
        {CosLifeCycle::_tc_LifeCycleObject, "IDL:omg.org/CosLifeCycle/LifeCycleObject:1.0"},
    };
    // The streamed type name labels a failure, because the expected ID alone does not show which
    // row broke.
    for (const Named &entry : cases)
        EXPECT_STREQ(entry.id, entry.type->id()) << entry.type->name();
}

// The stub class's repository-ID constant and the type code's ID must be the same string; if they
// differed, the class and its type code would name the interface differently.
TEST(RepositoryIdTest, InterfacesNarrowByTheIdOfTheirTypeCode)
{
    // Each pair holds the class constant first and the type code second; the loop below uses the
    // type code's ID as the expected value.
    const std::pair<const char *, CORBA::TypeCode_ptr> cases[] = {
        {EpServer::Server::_PD_repoId, EpServer::_tc_Server},
        {EpServer::DataServer::_PD_repoId, EpServer::_tc_DataServer},
        {EpUnitOfMeasureService::Finder::_PD_repoId, EpUnitOfMeasureService::_tc_Finder},
        {EpBase::BaseObject::_PD_repoId, EpBase::_tc_BaseObject},
    };
    for (const auto &entry : cases)
        EXPECT_STREQ(entry.second->id(), entry.first);
}

using qvl_idl_test::memberNames;
using qvl_idl_test::Names;

// Each list is in declaration order, covering struct and exception fields, union branches and
// enumerators alike; the helper is handed the type code in every case.
TEST(RepositoryIdTest, MembersAndEnumeratorsKeepTheirWireNamesInOrder)
{
    // The four enum rows (DataType, Grid3dOrder, KeyConversionErrorType, Grid3dAccessOrder) list
    // enumerators; the other rows list members.
    const std::pair<CORBA::TypeCode_ptr, Names> cases[] = {
        {DosTypes::_tc_NamedObject, {"name", "obj"}},
        {EpTypes::_tc_GridAxisRange, {"axis", "firstNode", "lastNode"}},
        {EpTypes::_tc_Grid1d, {"numI", "valueType", "values"}},
        {EpTypes::_tc_Grid3d, {"numI", "numJ", "numK", "valueType", "values"}},
        {EpTypes::_tc_BadGridSizeException,
         {"expectedNumI", "expectedNumJ", "expectedNumK", "actualNumI", "actualNumJ", "actualNumK"}},
        {EpTypes::_tc_BadSequenceSizeException, {"expected_size", "actual_size"}},
        {EpTypes::_tc_InvalidDataTypeException, {"invalidType", "reason"}},
        {EpTypes::_tc_KeyConversionError, {"type", "reason", "detail", "key"}},
        {EpTypes::_tc_Date, {"year", "month", "day", "hour", "minute", "second", "timezone"}},
        {EpTypes::_tc_DataValue, {"byteValue", "shortValue", "longValue", "floatValue", "doubleValue", "ubyteValue"}},
        {EpTypes::_tc_DataSequence,
         {"byteValues", "shortValues", "longValues", "floatValues", "doubleValues", "ubyteValues"}},
        {EpTypes::_tc_DataType, {"BYTE_TYPE", "SHORT_TYPE", "LONG_TYPE", "FLOAT_TYPE", "DOUBLE_TYPE", "UBYTE_TYPE"}},
        {EpTypes::_tc_Grid3dOrder, {"IJK", "IKJ", "JIK", "JKI", "KIJ", "KJI", "UNKNOWN"}},
        {EpTypes::_tc_KeyConversionErrorType,
         {"KEY_INVALID_FORMAT", "KEY_SERVER_START", "KEY_STORE_NOT_EXIST", "KEY_PROJECT_NOT_EXIST",
          "KEY_STORE_EXCEPTION", "KEY_UNKNOWN"}},
        {EpTypes::_tc_Grid3dAccessOrder, {"UVW", "UWV", "VUW", "VWU", "WUV", "WVU"}},
        {EpServer::_tc_ServersNotExistException, {"reason", "serviceNames", "serverErrors"}},
        {EpServer::_tc_DataServerInfo,
         {"serviceName", "NTServerCommand", "NTServerArgs", "UnixServerCommand", "UnixServerArgs",
          "dataStoreInstallationName"}},
        {EpServer::_tc_ServerHostInfo, {"hostName", "userid", "password", "dataStoreInstallationName"}},
        {EpServer::InstallationRepository::_tc_InstallationInfo, {"hostName", "arch", "qvlHome"}},
        {EpUnitOfMeasureService::Unit::_tc_Conversion, {"a", "b", "c", "d"}},
        {EpUnitOfMeasureService::Unit::_tc_Specification,
         {"name", "conversion_rename_me", "acronym", "description", "definition"}},
        {EpUnitOfMeasureService::_tc_PromotionException, {"reason", "measure"}},
        {EpUnitOfMeasureService::_tc_UnitPreferences,
         {"timeUnit", "horizontalDistanceUnit", "verticalDistanceUnit", "areaUnit", "densityUnit", "frequencyUnit",
          "massUnit", "porosityUnit", "pressureUnit", "temperatureUnit", "velocityUnit", "volumeUnit", "angleUnit"}},
        {EpUnitOfMeasureService::_tc_UnitMeasure, {"measurementDomain", "measurementUnit"}},
    };
    // The repository ID goes into the failure message, since the name lists alone do not say which
    // type failed.
    for (const auto &entry : cases)
        EXPECT_EQ(entry.second, memberNames(entry.first)) << entry.first->id();
}

// What a type code's member finally is, through its aliases.
CORBA::TCKind resolvedKind(CORBA::TypeCode_ptr type)
{
    // A _var owns what it is given and releases it on reassignment and at scope end, so the
    // caller's pointer is duplicated first; without that, the first assignment in the loop would
    // release a reference this function never owned.
    CORBA::TypeCode_var actual = CORBA::TypeCode::_duplicate(type);
    // Loops rather than peeling once so a typedef of a typedef still reaches its base type; a type
    // that is not an alias returns its own kind at once.
    while (actual->kind() == CORBA::tk_alias)
        actual = actual->content_type();
    return actual->kind();
}

// DataValue and DataSequence share the DataType discriminator, have no default branch, and label
// case i with the i-th enumerator, so a value's branch follows directly from its DataType.
TEST(RepositoryIdTest, UnionsLabelEachCaseByItsDataTypeAndSayHowBytesTravel)
{
    // Signed bytes are octets (DosTypes::Byte), unsigned bytes chars
    // (EpTypes::UByte).
    const std::pair<CORBA::TypeCode_ptr, bool> unions[] = {
        {EpTypes::_tc_DataValue, false},
        {EpTypes::_tc_DataSequence, true},
    };
    // Indexed by case number. An ID means the element must be that named typedef; nullptr means a
    // basic type, checked only by its resolved kind.
    const std::pair<const char *, CORBA::TCKind> elements[] = {
        {"IDL:qvl.org/DosTypes/Byte:1.0", CORBA::tk_octet},
        {nullptr, CORBA::tk_short},
        {nullptr, CORBA::tk_long},
        {nullptr, CORBA::tk_float},
        {nullptr, CORBA::tk_double},
        {"IDL:qvl.org/EpTypes/UByte:1.0", CORBA::tk_char},
    };
    for (const auto &entry : unions) {
        CORBA::TypeCode_ptr type = entry.first;
        CORBA::TypeCode_var discriminator = type->discriminator_type();
        EXPECT_STREQ("IDL:qvl.org/EpTypes/DataType:1.0", discriminator->id());
        // CORBA reports -1 for a union without a default branch; the streamed text is shown only
        // when a default branch is found.
        EXPECT_LT(type->default_index(), 0) << "a default case";
        // ASSERT ends the test before the fixed loop of six can ask for members the union lacks.
        ASSERT_EQ(6u, type->member_count());
        for (CORBA::ULong i = 0; i < 6; ++i) {
            CORBA::Any_var label = type->member_label(i);
            EpTypes::DataType dataType;
            // Extraction fails unless the label's Any holds a DataType; the test stops then, since
            // dataType would be unset.
            ASSERT_TRUE(label.in() >>= dataType);
            // Case 0 must carry BYTE_TYPE and case 5 UBYTE_TYPE, matching the member order checked
            // in the member-name test.
            EXPECT_EQ(static_cast<EpTypes::DataType>(i), dataType);

            CORBA::TypeCode_var member = type->member_type(i);
            // Sequence members are typedefs of sequences, so the alias and then the sequence are
            // peeled off to reach the element, which is then checked like a DataValue member.
            if (entry.second) {
                ASSERT_EQ(CORBA::tk_alias, member->kind());
                CORBA::TypeCode_var sequence = member->content_type();
                ASSERT_EQ(CORBA::tk_sequence, sequence->kind());
                member = sequence->content_type();
            }
            // id() is called only where an alias is expected; on a basic kind such as tk_short,
            // CORBA raises BadKind instead of returning an ID.
            if (elements[i].first) {
                ASSERT_EQ(CORBA::tk_alias, member->kind()) << type->member_name(i);
                EXPECT_STREQ(elements[i].first, member->id());
            }
            // For case 0 this follows the DosTypes/Byte alias down to tk_octet; for case 5 it
            // follows the UByte alias down to tk_char.
            EXPECT_EQ(elements[i].second, resolvedKind(member)) << type->member_name(i);
        }
    }
}

// Members declared with DosTypes typedefs must keep the alias rather than a bare sequence, and
// UUID must be a fixed-size array.
TEST(RepositoryIdTest, MembersOfDosTypesNameTheAlias)
{
    // Indices 1 and 2 are serviceNames and serverErrors, as the member-name test lists them.
    const std::pair<CORBA::TypeCode_ptr, CORBA::ULong> cases[] = {
        {EpServer::_tc_ServersNotExistException, 1},
        {EpServer::_tc_ServersNotExistException, 2},
    };
    for (const auto &entry : cases) {
        CORBA::TypeCode_var member = entry.first->member_type(entry.second);
        // This holds only while the member type is still the alias; a bare sequence type code
        // carries no repository ID.
        EXPECT_STREQ("IDL:qvl.org/DosTypes/StringSeq:1.0", member->id());
    }
    // UUID's alias wraps an array, not a sequence, so its element count is fixed by the type
    // itself at 16.
    CORBA::TypeCode_var uuid = DosTypes::_tc_UUID->content_type();
    EXPECT_EQ(CORBA::tk_array, uuid->kind());
    EXPECT_EQ(16u, uuid->length());
}

} // namespace repository_id_test
} // namespace
