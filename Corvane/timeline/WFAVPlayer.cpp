#include "Corvane/timeline/WFAVPlayer.h"

#include <QUuid>

namespace corvane {

QString WFAVPlayer::addTimeObserver(TimeObserver observer)
{
    QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    addTimeObserver(key, std::move(observer));
    return key;
}

} // namespace corvane
