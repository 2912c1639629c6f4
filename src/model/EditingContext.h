#pragma once

// The mode of an editor: a new record in a creation window, or a stored record
// in a main window's inspector.
enum class EditingContext { creating, updating };
