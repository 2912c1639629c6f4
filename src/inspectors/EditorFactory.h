#pragma once

#include "inspectors/EditorSession.h"
#include "store/ItemKind.h"

class InspectorEditor;
class QWidget;
struct EditorEnvironment;

// One factory for the editors of every record kind, used by the inspector column
// (updating mode) and the creation windows (creating mode). A kind whose editor is
// not built yet gives null, and the caller shows an empty editor area.
//
// To add the editor of a kind, return it from the kind's case in EditorFactory.cpp.
InspectorEditor *makeInspectorEditor(ItemKind kind, const EditorEnvironment &environment, QWidget *parent = nullptr);

// Tells the user that a write failed: a window-modal alert on `parent`'s window
// with the record and the store's message.
void showWriteFailure(QWidget *parent, const WriteFailure &failure);
