/*
 * Builds lookup-table declarations. of() sets the six names and takes the control handles naming
 * the record window. withNameAndCode swaps in the name and code fields. Those fields' columns, and
 * the one recordNameColumns looks for, come from entity(), the identity without its "_ID" ending.
 */
#include "declared_windows/DeclaredTable.h"

#include "declared_windows/DeclaredControl.h"

DeclaredTable DeclaredTable::of(const QString& table, const QString& identityField, const QString& recordWindow,
    const QString& searchWindow, const QString& caption, const QString& pluralCaption)
{
    DeclaredTable declared;
    declared.table = table;
    declared.identityField = identityField;
    declared.recordWindow = recordWindow;
    declared.searchWindow = searchWindow;
    declared.caption = caption;
    declared.pluralCaption = pluralCaption;
    declared.controls = ControlHandle::naming(recordWindow);
    return declared;
}

DeclaredTable& DeclaredTable::withNameAndCode(int nameLength, int codeLength)
{
    // Assigns rather than appends, so fields set before this step are lost.
    fields = { nameField(nameLength), codeField(codeLength) };
    return *this;
}

QStringList DeclaredTable::recordNameColumns() const
{
    // An explicit recordName wins; otherwise the field whose column matches "<entity>_Name"
    // ignoring case, or empty when none does.
    if (!recordName.isEmpty())
        return recordName;
    const QString name = entity() + QStringLiteral("_Name");
    for (const DeclaredField& field : fields) {
        if (field.column.compare(name, Qt::CaseInsensitive) == 0)
            return { field.column };
    }
    return {};
}

QString DeclaredTable::entity() const
{
    QString name = identityField;
    // Only an upper-case "_ID" ending is chopped: "Item_Id" stays whole, giving "Item_Id_Name".
    if (name.endsWith(QLatin1String("_ID")))
        name.chop(3);
    return name;
}

DeclaredField DeclaredTable::nameField(int length) const
{
    // "ztxtName" is also defaultValueTarget's default, so an opener's typed value lands in this
    // field.
    return DeclaredField::text(QStringLiteral("ztxtName"), entity() + QStringLiteral("_Name"), caption + QStringLiteral(" Name"))
        .length(length)
        .required()
        .unique();
}

DeclaredField DeclaredTable::codeField(int length) const
{
    return DeclaredField::text(QStringLiteral("ztxtCode"), entity() + QStringLiteral("_Code"), caption + QStringLiteral(" Code"))
        .length(length)
        .required()
        .unique();
}
