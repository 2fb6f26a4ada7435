#pragma once

#include <QString>

// Gives a new control or action the object name by which the captions of the language
// and the tests find it, and returns it.
template <typename Object> Object* Named(Object* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}
