#pragma once

#include "base/iserializable.h"

class QObject;

// A grid of graphs whose layout is kept in the scheme's device settings under its
// serializable name. The instrument model keeps the stored layouts, hands each grid its
// own and asks the grids for theirs when it saves.
class IGridView : public ISerializable
{
public:
    // The grid as an object: a deleted grid is noticed through a guarded pointer to it.
    virtual QObject *gridObject() = 0;
    // Whether the grid holds a stored layout already.
    virtual bool isDeserialized() const = 0;
    virtual void setDeserialized(bool deserialized) = 0;
    // Back to the page's own graphs at their default ranges, as in a configuration that
    // stores no layout for the grid.
    virtual void showDefaultLayout() = 0;
};
