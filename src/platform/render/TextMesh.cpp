/*
 * Lists the text for drawing from OnEnable to OnDisable, and turns its fields into a picture on
 * demand: Image gathers them through Style, passes them to TextRasterizer with the text, and keeps
 * the result until one of them changes.
 */
#include "platform/render/TextMesh.h"

#include "platform/render/RenderList.h"
#include "platform/text/TextRasterizer.h"

namespace platform {

void TextMesh::VisitFields(FieldVisitor& v) {
    v.Field("text", text);
    v.Field("font", font);
    v.Field("fontSize", fontSize);
    v.Field("characterSize", characterSize);
    v.Field("color", color);
    v.Field("outlineColor", outlineColor);
    v.Field("outlineWidth", outlineWidth);
    v.Field("alignment", alignment);
    v.Field("anchor", anchor);
    v.Field("faceCamera", faceCamera);
}

void TextMesh::OnEnable() {
    RenderList<TextMesh>::Add(this);
}
void TextMesh::OnDisable() {
    RenderList<TextMesh>::Remove(this);
}
TextMesh::~TextMesh() {
    RenderList<TextMesh>::Remove(this);
}

TextStyle TextMesh::Style() const {
    TextStyle style;
    style.font = font;
    style.pixelSize = fontSize;
    style.color = color;
    style.outlineColor = outlineColor;
    style.outlineWidth = outlineWidth;
    style.alignH = alignment;
    style.alignV = anchor;
    return style;
}

const ImagePtr& TextMesh::Image() {
    const TextStyle style = Style();
    // The style leaves out characterSize and faceCamera, so changing those does not rasterise
    // again. While image_ is null, every call tries to render.
    if (!image_ || text != imageText_ || !(style == imageStyle_)) {
        image_ = TextRasterizer::Render(style, text);
        imageText_ = text;
        imageStyle_ = style;
    }
    return image_;
}

}  // namespace platform
