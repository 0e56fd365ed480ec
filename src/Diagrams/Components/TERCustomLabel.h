#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

#include "Diagrams/Model/ModelListeners.h"
#include "core/AnsiString.h"

class QPainter;
class TBoxResources;
class TModelEntity;

// One line of text inside a box, measured as one text block of its font. Labels stack from
// the top of their box; the box paints them. A label that shows an entity registers as its
// listener in the derived class and answers EntityChange by taking the entity's text again.
class TERCustomLabel : public virtual IModelEntityListener
{
  public:
    enum class TAlignment { Left, Right, Centre };

    explicit TERCustomLabel(TModelEntity* entity);
    ~TERCustomLabel() override;
    TERCustomLabel(const TERCustomLabel&) = delete;
    TERCustomLabel& operator=(const TERCustomLabel&) = delete;

    void Change(TModelEntity*) override {}
    void AddChild(TModelEntity*, TModelEntity*) override {}
    void Remove(TModelEntity*) override {}
    void EntityChange(TModelEntity*) override {}

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    QFont Font() const { return font_; }
    void SetFont(const QFont& font);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color) { color_ = color; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment) { alignment_ = alignment; }
    bool Transparent() const { return true; }
    TModelEntity* Entity() const { return entity_; }

    int Width() const { return width_; }
    virtual int Height() const { return height_; }
    // The width the box must give the label.
    virtual int WidthNeeded() const { return width_ + 8; }
    // Whether the label counts when the box takes its width from its labels.
    virtual bool CountsForWidth() const { return true; }

    // Draws the caption at the top of rect; the background is left as it is.
    virtual void Paint(QPainter& painter, const QRect& rect, const TBoxResources* resources) const;

  protected:
    // Size from the caption measured in the font; an empty caption measures as one blank.
    void AdjustBounds();

  private:
    TModelEntity* entity_;
    AnsiString caption_;
    QFont font_;
    QColor color_ = Qt::black;
    TAlignment alignment_ = TAlignment::Left;
    int width_ = 0;
    int height_ = 0;
};
