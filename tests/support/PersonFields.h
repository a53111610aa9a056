#pragma once

namespace kinfile::test {

// Field positions in Person, as insertContacts and the store take them (the data number comes
// before the voice number in the table, unlike the slots).
enum PersonField
{
    FName,
    MI,
    LName,
    Address,
    City,
    State,
    Zip,
    Email,
    AC,
    DPhone,
    VPhone,
    Comments
};

} // namespace kinfile::test
