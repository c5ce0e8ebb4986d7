// Uses the installed library as an application would, and fails loudly when
// anything does not behave.
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Exception.h>

#include <iostream>

int main()
{
    try {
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

        qvl_UserException inner("Inner failure. ");
        qvl_SystemException outer("Outer failure. ", "where it was caught", inner);
        std::cout << "qvl consumer: " << outer.getClassName() << outer.toString();
        return 0;
    } catch (const qvl_Exception &e) {
        std::cerr << "qvl consumer failed: " << e.getClassName() << e.toString();
    } catch (...) {
        std::cerr << "qvl consumer failed with an unknown exception\n";
    }
    return 1;
}
