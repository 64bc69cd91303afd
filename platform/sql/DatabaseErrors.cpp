/*
 * Builds the database's error messages. databaseMessage puts an "ORA-" prefix with the zero-padded
 * code before the text. Each helper fills a name into a fixed wording and passes the result there.
 * Most helpers write their code as a literal, while invalidIdentifier takes both code and text
 * from the errors table. Several PL/SQL errors carry their own PLS code inside an ORA-06550 or
 * ORA-06553 message.
 */
#include "platform/sql/DatabaseErrors.h"

#include <cstdio>

namespace r08::sql {

std::string databaseMessage(int code, std::string_view text) {
    char prefix[16];
    // %05d pads the code to five digits, so code 942 gives "ORA-00942: ".
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    return prefix + std::string(text);
}

std::string invalidIdentifier(std::string_view quotedName) {
    // The name comes before the text, and the caller supplies any quotes: "\"X\"" gives ORA-00904:
    // "X": invalid identifier.
    return databaseMessage(errors::kInvalidIdentifier.code,
                           std::string(quotedName) + ": " + std::string(errors::kInvalidIdentifier.text));
}

std::string inconsistentDatatypes(std::string_view expected, std::string_view got) {
    // For example, expected "DATE" and got "NUMBER" give "ORA-00932: inconsistent datatypes:
    // expected DATE got NUMBER".
    return databaseMessage(932, "inconsistent datatypes: expected " + std::string(expected) + " got " +
                                    std::string(got));
}

std::string wrongFunctionArguments(std::string_view function) {
    return databaseMessage(6553, "PLS-306: wrong number or types of arguments in call to '" +
                                     std::string(function) + "'");
}

std::string argumentOutOfRange(std::string_view value) {
    return databaseMessage(1428, "argument '" + std::string(value) + "' is out of range");
}

std::string undeclaredProcedure(std::string_view procedure) {
    return databaseMessage(6550, "PLS-00201: identifier '" + std::string(procedure) + "' must be declared");
}

std::string wrongProcedureArguments(std::string_view procedure) {
    return databaseMessage(6550, "PLS-00306: wrong number or types of arguments in call to '" +
                                     std::string(procedure) + "'");
}

std::string cannotInsertNull(std::string_view column) {
    return databaseMessage(1400, "cannot insert NULL into " + std::string(column));
}

std::string cannotUpdateToNull(std::string_view column) {
    return databaseMessage(1407, "cannot update " + std::string(column) + " to NULL");
}

std::string undeclaredInBlock(std::string_view routine) {
    // The position text is fixed, and the PLS line follows after a newline, so the message spans
    // two lines.
    return databaseMessage(6550, "line 1, column 7:\nPLS-00201: identifier '" + std::string(routine) +
                                     "' must be declared");
}

std::string roleNotGranted(std::string_view role) {
    return databaseMessage(1924, "role '" + std::string(role) + "' not granted or does not exist");
}

std::string missingRolePassword(std::string_view role) {
    return databaseMessage(1979, "missing or invalid password for role '" + std::string(role) + "'");
}

std::string currvalNotYetDefined(std::string_view sequence) {
    return databaseMessage(8002, "sequence " + std::string(sequence) +
                                     ".CURRVAL is not yet defined in this session");
}

std::string sequencePastLimit(std::string_view sequence, bool ascending) {
    // ascending picks the MAXVALUE wording, otherwise MINVALUE; for example, "S" with true gives
    // "ORA-08004: sequence S.NEXTVAL exceeds MAXVALUE and cannot be instantiated".
    return databaseMessage(8004, "sequence " + std::string(sequence) + ".NEXTVAL " +
                                     (ascending ? "exceeds MAXVALUE" : "goes below MINVALUE") +
                                     " and cannot be instantiated");
}

} // namespace r08::sql
