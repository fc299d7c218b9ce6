/*
 * Ties the constants this plug-in shows its host to those of the same effect in the other host, so
 * that a change on one side alone fails here. The identifier is derived again from the support
 * address; the rest are compared directly or with a part of the longer string.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "effect_identity.h"
#include "expand_range.h"
#include "host_limits.h"
#include "ofx_geometry.h"
#include "ofx_identity.h"
#include "ofx_param_names.h"

namespace {

// "https://www.maker.com/support/effect" -> "com.maker.effect": the maker's domain reversed,
// then the effect's own part of the address.
std::string reverseDomainOf(std::string_view url) {
    // The address needs a "//" and a last part after a slash.
    url.remove_prefix(url.find("//") + 2);
    std::string_view host = url.substr(0, url.find('/'));
    if (host.starts_with("www.")) host.remove_prefix(4);
    std::string reversed;
    while (!host.empty()) {
        const std::size_t dot = host.rfind('.');
        const std::string_view label = dot == std::string_view::npos ? host : host.substr(dot + 1);
        reversed += std::string(label) + ".";
        host = dot == std::string_view::npos ? std::string_view{} : host.substr(0, dot);
    }
    // Every label has left a dot behind it, so the last part joins on directly.
    return reversed + std::string(url.substr(url.rfind('/') + 1));
}

TEST(OfxIdentity, IsTheEffectsOwn) {
    EXPECT_EQ(kOfxPluginIdentifier, reverseDomainOf(kSupportUrl));
    EXPECT_STREQ(kOfxPluginLabel, kEffectName);
    const std::string_view category(kEffectCategory);
    // Without a '=', rfind() gives npos, and npos + 1 is 0: the whole category is compared.
    EXPECT_EQ(kOfxPluginGrouping, category.substr(category.rfind('=') + 1));
    EXPECT_TRUE(std::string_view(kEffectDescription).ends_with(kOfxPluginDescription));
}

TEST(OfxIdentity, CarriesTheModulesVersion) {
    EXPECT_EQ(kOfxPluginVersionMajor, static_cast<unsigned int>(kMajorVersion));
    EXPECT_EQ(kOfxPluginVersionMinor, static_cast<unsigned int>(kMinorVersion));
}

// The same effect in both hosts: the same range of the amounts and the same largest output.
TEST(OfxIdentity, SharesTheOtherHostsLimits) {
    EXPECT_EQ(kExpandMax, kMaxExpand);
    EXPECT_EQ(kMaxRegionSize, kMaxLayerSize);
}

}  // namespace
