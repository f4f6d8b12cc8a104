#include "uielements/samplepads/AppSamplePad.h"

#include <QPainter>

AppSamplePad::AppSamplePad(QWidget *parent)
    : QWidget(parent)
{
    kit::registerColorSet();
}

AppSamplePad::~AppSamplePad() = default;

void AppSamplePad::setCurrentMix(const QString &submixText)
{
    m_currentMix = submixText;
}

void AppSamplePad::reloadAll()
{
    update();
}

void AppSamplePad::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    kit::fillBackground(painter, this, props);
}
