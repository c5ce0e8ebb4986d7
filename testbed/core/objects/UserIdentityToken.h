// The texts that the library and the alias service exchange about a
// user's identity, as the service side reads and writes them.
//
// Encoding turns every three bytes into four symbols of a 64-symbol
// alphabet, six bits each, most significant first; a last group of one or
// two bytes gives two or three symbols, without filler. Salting puts one
// random hexadecimal digit after every character. The alphabet, and the
// number added to a user's ID in the key of the profile, are the system's
// own: fixtures give them (tokenAlphabet, keyAddend) so that they can
// follow the library's.
//
// What travels:
//   identity token  encode(salt("login@host:osType"))       client -> getKey
//   identity reply  encode(salt("login@host:osType|ID"))    getKey -> client
//   profile key     encode(hex(ID + addend))                client -> retrieve
//   user token      encode(salt(hex(ID + addend)))          client -> registerAlias
#ifndef QVL_TESTBED_USERIDENTITYTOKEN_H
#define QVL_TESTBED_USERIDENTITYTOKEN_H

#include "Fixture.h"

#include <omniORB4/CORBA.h>

#include <string>

namespace qvl_testbed {

class UserIdentityToken {
public:
    // From the fixture entry's fields tokenAlphabet (64 distinct printable
    // characters; a standard order if missing) and keyAddend (0 if missing).
    UserIdentityToken(const nlohmann::json &entry, FixtureContext &context);

    std::string encode(const std::string &bytes) const;
    // False when a symbol lies outside the alphabet or the length cannot be
    // a whole encoding.
    bool decode(const std::string &symbols, std::string &bytes) const;

    static std::string salt(const std::string &text);
    // False unless every second character is a hexadecimal digit.
    static bool unsalt(const std::string &salted, std::string &text);

    // The ID a profile key or user token names; false when the text is none.
    bool idOfKey(const std::string &key, CORBA::Long &id) const;
    bool idOfUserToken(const std::string &token, CORBA::Long &id) const;

private:
    bool idOfHex(const std::string &hex, CORBA::Long &id) const;

    std::string alphabet_;
    long long addend_;
};

} // namespace qvl_testbed

#endif
