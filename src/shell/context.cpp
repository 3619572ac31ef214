/*
 * Gives window code its resources and its error boundary: names are resolved against appDir,
 * pictures come back decoded or as an AppError, and click sounds go to the sound system. Guard
 * turns what a handler throws into a message box.
 */
#include "shell/context.h"

#include <QImageReader>

#include <exception>

#include "shell/app_error.h"
#include "shell/platform.h"
#include "shell/resource_path.h"
#include "shell/sound/sound_system.h"

void Guard(Platform& platform, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    // An exception derived from std::exception supplies its own text; whatever else is thrown has
    // none to ask for and gets the fixed wording below.
    platform.MessageBox(QString::fromUtf8(e.what()));
  } catch (...) {
    platform.MessageBox(QStringLiteral("Unknown error"));
  }
}

std::filesystem::path ResourcePath(const AppContext& ctx, const std::string& relative) {
  return ResolveResource(ctx.appDir, relative);
}

QImage LoadPicture(const AppContext& ctx, const std::string& relative) {
  const std::filesystem::path path = ResourcePath(ctx, relative);
  QImageReader reader(QString::fromStdString(path.string()));
  QImage image = reader.read();
  // read() signals failure by a null image, and the reader then holds the reason. A missing file
  // gets fixed wording in place of Qt's.
  if (image.isNull()) {
    QString reason = reader.error() == QImageReader::FileNotFoundError
                         ? QStringLiteral("The system cannot find the file specified.")
                         : reader.errorString();
    throw AppError(QStringLiteral("Cannot open file \"%1\". %2")
                       .arg(QString::fromStdString(ResourceDisplayPath(ctx.appDir, relative)), reason)
                       .toStdString());
  }
  return image;
}

void PlayClick(const AppContext& ctx, const std::string& relative) {
  ctx.sound.PlayClick(ResourcePath(ctx, relative));
}
