// Annotations on a 1920x1080 screenshot document with the built-in default look and 50
// annotations (rectangles, ellipses, lines and texts):
// - one step of a handle drag on the overlay: the entity moved, its value written into the
//   annotation and through the settings loop, the overlay repainted; the preview's render, which
//   runs on the thread pool, aside (target: under 1 ms);
// - the preview rebuilt with the 50 annotations, from the change to the picture shown, against
//   the same document without annotations (target: under 16 ms).
// Run pinned, with --benchmark_repetitions=10.
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/timeline/ParameterizableView.h"
#include "Corvane/timeline/ParameterizableViewController.h"
#include "bench/EditorDocuments.h"
#include "bench/QtBenchmarks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <stdexcept>

namespace {

using namespace corvane;
using bench::requirePreview;
using bench::screenshotDocument;

AnnotationSettingsList fiftyAnnotations()
{
    AnnotationSettingsList annotations;
    for (int index = 0; index < 50; ++index) {
        const double x = 0.05 + 0.018 * index, y = 0.1 + 0.015 * index;
        std::shared_ptr<AnnotationSettings> annotation;
        switch (index % 4) {
        case 0: annotation = std::make_shared<AnnotationSettings>(QStringLiteral("rectangle"), std::vector<double>{x, y, 0.1, 0.08}, QMap<QString, QString>()); break;
        case 1: annotation = std::make_shared<AnnotationSettings>(QStringLiteral("ellipse"), std::vector<double>{x, y, 0.08, 0.1}, QMap<QString, QString>()); break;
        case 2: annotation = std::make_shared<AnnotationSettings>(QStringLiteral("line"), std::vector<double>{x, y, x + 0.1, y + 0.05}, QMap<QString, QString>()); break;
        default: annotation = AnnotationSettings::makeText(QStringLiteral("Note %1").arg(index), x, y); break;
        }
        annotation->strokeWidth = 3;
        annotation->strokeColor = RgbaColor{1, 0, 0, 1};
        annotations.append(annotation);
    }
    return annotations;
}

struct AnnotatedEditor {
    MainViewController view;
    AnnotatedEditor(bool withAnnotations)
    {
        view.resize(1200, 800);
        view.show();
        view.showDocument(screenshotDocument(), false);
        requirePreview(view);
        if (withAnnotations) {
            view.settingsObject.setAnnotations(fiftyAnnotations());
            view.settingsObject.setHasAnnotations(true); // shows them on the overlay
            requirePreview(view);
        }
        QCoreApplication::processEvents();
    }
    ParameterizableView& overlay()
    {
        ParameterizableView* shown = view.parametizableView();
        if (!shown || shown->entities().size() < 50) throw std::runtime_error("the annotations are not on the overlay");
        return *shown;
    }
};

void sendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

void BM_HandleDragStep(benchmark::State& state)
{
    AnnotatedEditor editor(true);
    ParameterizableView& overlay = editor.overlay();
    // The first rectangle's inside, grabbed at its centre.
    const auto annotation = editor.view.settingsObject.annotations().front();
    editor.view.parametizableViewController().setSelectedAnnotation(annotation);
    editor.view.parametizableViewController().syncSelection();
    const QRectF content = overlay.contentRect();
    const QPointF start(content.left() + (annotation->values[0] + 0.05) * content.width(),
                        content.bottom() - (annotation->values[1] + 0.04) * content.height());
    sendMouse(overlay, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(overlay, QEvent::MouseMove, start + QPointF(1, 0), Qt::LeftButton);
    std::int64_t step = 0;
    for (auto _ : state) {
        ++step;
        sendMouse(overlay, QEvent::MouseMove, start + QPointF(double(step % 40), double(step % 30)), Qt::LeftButton);
        overlay.repaint();
    }
    sendMouse(overlay, QEvent::MouseButtonRelease, start, Qt::NoButton);
    requirePreview(editor.view);
}

void BM_PreviewRebuild(benchmark::State& state)
{
    AnnotatedEditor editor(state.range(0) != 0);
    std::int64_t iteration = 0;
    for (auto _ : state) {
        editor.view.settingsObject.setImageContentPadding(iteration++ % 2 == 0 ? 16 : 0);
        requirePreview(editor.view);
    }
}

BENCHMARK(BM_HandleDragStep)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PreviewRebuild)->ArgName("annotations")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv); // widgets: the shared entry's application draws only
    return corvane::bench::runQtBenchmarks(argc, argv);
}
