// Uses the installed library as an application would, and fails loudly when
// anything does not behave. Given the host and port of the shared services,
// it also connects, takes the reference of one of the user's projects and
// calls it through the installed stubs.
//
//   qvl_consumer [<host> <port>]
#include "WellKey.h"

#include <qvl/cppUtil/Key.h>
#include <qvl/cppUtil/KeyParser.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CORBAObject.h>
#include <qvl/qvl_Connection.h>
#include <qvl/qvl_EventListener.h>
#include <qvl/qvl_Exception.h>
#include <qvl/qvl_NumericRange.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_SeismicEnums.h>
#include <qvl/qvl_Session.h>
#include <qvl/qvl_SessionInfo.h>
#include <qvl/qvl_User.h>
#include <qvl/qvl_Well.h>

#include <EpiProject.hh>

#include <iostream>
#include <limits>
#include <string>

namespace {

void expect(bool holds, const char *what)
{
    if (!holds)
        throw qvl_SystemException(what);
}

/// An application's key goes through its key text and back with every field
/// and its own well, and a text that lacks the well is not one of its keys.
void checkWellKey()
{
    const WellKey written("North field", "Well::Log", 3, "T<1>", "S&S", "A-7 \"deep\"", 4711);
    expect(written.table() == "Well_Log", "The table did not follow the entity. ");
    expect(written.getXML() == "<key v=\"3\" type=\"T&lt;1&gt;\" store=\"S&amp;S\" project=\"North field\" "
                               "entity=\"Well::Log\"><well><name>A-7 &quot;deep&quot;</name><id>4711</id></well></key>",
           "The well key's text is not the expected one. ");

    qvl_cppUtil::KeyParser parser;
    WellKey read;
    expect(parser.parseKey(written.getXML(), read), "The well key's own text did not read. ");
    expect(read.type() == "T<1>" && read.store() == "S&S" && read.project() == "North field" &&
               read.entity() == "Well::Log" && read.table() == "Well_Log" && read.version() == 3,
           "The key's fields did not read back. ");
    expect(read.wellName() == "A-7 \"deep\"" && read.wellId() == 4711, "The well did not read back. ");
    expect(parser.elements().size() == 3, "The key element's children were not all handed over. ");

    // The same key without a well, and with half of one, is no well key.
    const qvl_cppUtil::Key plain("North field", "Well::Log", 3, "T<1>", "S&S");
    WellKey refused;
    expect(!parser.parseKey(plain.getXML(), refused), "A key text without a well was read as a well key. ");
    const char *withoutId = "<key v=\"3\" type=\"T\" store=\"S\" project=\"P\" entity=\"A::B\">"
                            "<well><name>A-7</name></well></key>";
    expect(!parser.parseKey(withoutId, refused), "A well without its id was read. ");
    const char *badId = "<key v=\"3\" type=\"T\" store=\"S\" project=\"P\" entity=\"A::B\">"
                        "<well><name>A-7</name><id>7x</id></well></key>";
    expect(!parser.parseKey(badId, refused), "A well whose id is no number was read. ");

    // A key that already names its store takes only texts of that store (and
    // of its version, which is always compared).
    WellKey matching;
    matching.version(3);
    matching.store("Other");
    expect(!parser.parseMatchingKey(written.getXML(), matching), "A key of another store matched. ");
    matching.store("S&S");
    expect(parser.parseMatchingKey(written.getXML(), matching) && matching.project() == "North field" &&
               matching.wellId() == 4711,
           "A key of the same store did not match. ");
}

/// A listener that only has to exist: arrays of listeners hold addresses.
class QuietListener : public qvl_EventListener {
public:
    qvl_cppUtil::String getEventType() const override { return "quiet"; }

protected:
    void handleEvent(void *) override {}
};

/// One array of every kind of element the library's instances cover, each
/// compared as its element type says; the program generates none of their
/// code (scripts/check-array-exports.sh looks).
void checkArrayKinds()
{
    // Numbers: a NaN equals nothing, so the array equals only itself.
    qvl_Array<double> depths(2);
    depths.set(0, 1500.0);
    depths.set(1, std::numeric_limits<double>::quiet_NaN());
    const qvl_Array<double> sharedDepths(depths);
    expect(depths == depths && !(sharedDepths == depths) && sharedDepths.count() == 2,
           "An array of numbers holding a NaN did not compare as its numbers do. ");

    // Enumerations.
    qvl_Array<qvl_VolumeStorageType> storage;
    storage.addElement(qvl_TRACE_STORAGE);
    storage.addElement(qvl_BRICK_STORAGE);
    expect(storage.findElement(qvl_BRICK_STORAGE) == 1 && storage.findElement(qvl_SLICE_STORAGE) == -1,
           "An array of enumerators did not find its own. ");

    // Listener pointers: the very listener is found, not an equal one, and
    // the array does not own it.
    QuietListener first;
    QuietListener second;
    {
        qvl_Array<qvl_EventListener *> listeners;
        listeners.addElement(&first);
        qvl_EventListener *other = &second;
        expect(listeners.findElement(other) == -1 && listeners.findElement(listeners[0]) == 0,
               "An array of listeners compared them by more than their address. ");
    }
    expect(first.getEventType() == "quiet", "The array took its listener with it. ");

    // Nested arrays: a copy shares the inner arrays, a change detaches.
    qvl_Array<float> trace(3);
    trace.set(0, 1.5f);
    qvl_Array<qvl_Array<float>> traces(1);
    traces.set(0, trace);
    qvl_Array<qvl_Array<float>> changed(traces);
    trace.set(0, 2.5f);
    changed.set(0, trace);
    expect(traces[0][0] == 1.5f && changed[0][0] == 2.5f && !(traces == changed),
           "A change of a copied array of arrays reached the original. ");

    // Value classes: ranges that differ only in their increment's sign match.
    qvl_Array<qvl_NumericRange> ranges;
    ranges.addElement(qvl_NumericRange(0, 10, 2));
    expect(ranges.findElement(qvl_NumericRange(0, 10, -2)) == 0 &&
               ranges.findElement(qvl_NumericRange(0, 10.5f, 2)) == -1,
           "An array of ranges did not compare them by magnitude of step. ");

    // Remote wrappers: new elements are nil, and arrays of different sizes
    // are unequal without asking any server.
    qvl_Array<qvl_Well> wells;
    wells.resize(2);
    expect(wells.size() == 2 && wells[0].isNil() && wells[1].isNil(), "A grown array of wells holds no nil wells. ");
    expect(!(wells == qvl_Array<qvl_Well>()) && qvl_Array<qvl_Well>() < wells,
           "Arrays of wells of different sizes compared equal. ");
}

/// A project the library hands out, called through the framework's own
/// interface: its reference narrows to EpiProject::Project, and the stub's
/// answer is the wrapper's.
void callAProjectThroughItsStub(const char *host, const char *port)
{
    qvl_Connection connection(host, port, qvl_Array<qvl_cppUtil::String>());
    connection.connect();
    const qvl_Array<qvl_SessionInfo> sessions = qvl_User::getUser().getSessionInfo();
    qvl_Project project;
    for (unsigned int i = 0; i < sessions.size() && project.isNil(); ++i) {
        const qvl_Array<qvl_Project> projects = qvl_Session::getSession(sessions[i].name).getProjects();
        if (projects.size() > 0)
            project = projects[0];
    }
    expect(!project.isNil(), "No session of the user has a project. ");

    const qvl_CORBAObject held(project);
    EpiProject::Project_var stub = EpiProject::Project::_narrow(static_cast<CORBA::Object_ptr>(held.getCORBAObject()));
    expect(!CORBA::is_nil(stub.in()), "The project's reference did not narrow to EpiProject::Project. ");
    const CORBA::String_var name = stub->getName();
    expect(project.getName() == name.in(), "The stub and the wrapper name the project differently. ");
    std::cout << "qvl consumer: project " << name.in() << " answered through the installed stubs.\n";
    connection.disconnect();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 1 && argc != 3) {
        std::cerr << "usage: qvl_consumer [<host> <port>]\n";
        return 2;
    }
    try {
        checkWellKey();
        checkArrayKinds();

        qvl_Array<qvl_cppUtil::String> names(2);
        names.set(0, "first");
        names.set(1, "second");
        qvl_Array<qvl_cppUtil::String> shared(names);
        shared.addElement("third");
        if (names.size() != 2 || shared.size() != 3)
            throw qvl_SystemException("Copy on write did not hold. ");

        try {
            names.get(5);
            throw qvl_SystemException("An index out of bounds was accepted. ");
        } catch (const qvl_ArrayOutOfBoundsException &) {
        }

        // A failure chained under another keeps both messages in its text.
        qvl_UserException inner("Inner failure. ");
        qvl_SystemException outer("Outer failure. ", "where it was caught", inner);
        const std::string text = outer.toString().value();
        if (text.find("Outer failure. ") == std::string::npos || text.find("Inner failure. ") == std::string::npos)
            throw qvl_SystemException("A chained exception lost a message. ");

        std::cout << "qvl consumer: an application key, copy-on-write arrays of every element kind and chained "
                     "exceptions work through the installed headers.\n";
        if (argc == 3)
            callAProjectThroughItsStub(argv[1], argv[2]);
        return 0;
    } catch (const qvl_Exception &e) {
        std::cerr << "qvl consumer failed: " << e.getClassName() << e.toString();
    } catch (const CORBA::Exception &e) {
        std::cerr << "qvl consumer failed: " << e._name() << "\n";
    } catch (const char *e) {
        std::cerr << "qvl consumer failed: " << e << "\n";
    } catch (...) {
        std::cerr << "qvl consumer failed with an unknown exception\n";
    }
    return 1;
}
