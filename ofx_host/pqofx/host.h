// Our OpenFX host: its property set, the suites it hands out through fetchSuite, and the
// images it has handed out to a plug-in and not yet had back.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ofx_core.h"
#include "pqofx/property_set.h"

namespace pqofx {

struct HostOptions {
    // Suites that fetchSuite answers with null, at every version, as a host without them.
    std::vector<std::string> omittedSuites;
    // The host says that it renders on OpenCL buffers (ActionArgs::openCl).
    bool openClRender = false;
};

struct ImageCounts {
    std::size_t fetched = 0;
    std::size_t released = 0;
};

class Host {
public:
    explicit Host(HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // What setHost hands the plug-in; valid while the host lives.
    OfxHost* record() { return &record_; }
    PropertySet& properties() { return properties_; }

    // The suite of this name and version, or null when the host has none or omits it.
    const void* fetchSuite(const char* name, int version) const;

    // Images that clipGetImage handed out, kept until clipReleaseImage gives them back.
    OfxPropertySetHandle handOutImage(std::unique_ptr<PropertySet> image);
    // kOfxStatErrBadHandle for a handle that is no image of ours (or one already released).
    OfxStatus releaseImage(OfxPropertySetHandle image);
    ImageCounts imageCounts() const;
    // The host that handed out this image, or null.
    static Host* ownerOfImage(OfxPropertySetHandle image);

private:
    HostOptions options_;
    PropertySet properties_;
    OfxHost record_{};
    mutable std::mutex imagesMutex_;
    std::map<const PropertySet*, std::unique_ptr<PropertySet>> images_;
    ImageCounts counts_;
};

}  // namespace pqofx
