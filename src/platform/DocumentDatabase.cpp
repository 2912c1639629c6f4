#include "platform/DocumentDatabase.h"

bool ReferenceGuard::refersTo(const DocumentFields &fields, const QString &id) const
{
    const DocumentValue *value = fields.find(field);
    if (!value)
        return false;
    if (elementField.isEmpty()) {
        const QString *text = value->toString();
        return text && *text == id;
    }
    const DocumentValue::Array *elements = value->toArray();
    if (!elements)
        return false;
    for (const DocumentValue &element : *elements) {
        const DocumentFields *map = element.toMap();
        const DocumentValue *named = map ? map->find(elementField) : nullptr;
        const QString *text = named ? named->toString() : nullptr;
        if (text && *text == id)
            return true;
    }
    return false;
}

DatabaseError stillReferredToError(const QString &collection, const QString &id, qsizetype referrers)
{
    return DatabaseError{QStringLiteral("The document \u201C%1/%2\u201D is still referred to by %3 other documents, "
                                        "so it was not deleted")
                             .arg(collection, id)
                             .arg(referrers)};
}
