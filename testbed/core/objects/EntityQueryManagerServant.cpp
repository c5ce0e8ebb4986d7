// Kind "EntityQueryManager": a CosQuery::QueryManager that answers entity
// queries (EntityQuery.h) over the testbed's entities, as a data server's
// own query manager does; offered through the server's local factory
// finder under the repository ID of CosQuery::QueryManager, kind "factory
// interface". No fields. create is not implemented.
#include "EntityQuery.h"
#include "Observed.h"
#include "ServantSupport.h"

namespace qvl_testbed {
namespace {

class EntityQueryManager : public Observed<POA_CosQuery::QueryManager> {
public:
    EntityQueryManager(const nlohmann::json &, FixtureContext &context) : testbed_(context.testbed()) {}

    CosQuery::QueryEvaluator::QLTypes *ql_types() override { return new CosQuery::QueryEvaluator::QLTypes; }
    CORBA::InterfaceDef_ptr default_ql_type() override { return CORBA::InterfaceDef::_nil(); }

    CORBA::Any *evaluate(const char *query, CORBA::InterfaceDef_ptr, const CosQuery::ParameterList &params) override
    {
        noteQuery(testbed_, query, params);
        return evaluateEntityQuery(testbed_, query, params);
    }

    CosQuery::Query_ptr create(const char *, CORBA::InterfaceDef_ptr, const CosQuery::ParameterList &) override
    {
        throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO);
    }

private:
    Testbed &testbed_;
};

const bool entityQueryManagerServantRegistered = registerKind<EntityQueryManager>("EntityQueryManager");

} // namespace
} // namespace qvl_testbed
