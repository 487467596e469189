/*
 * Each setter stores its value, then emits changed_ even when nothing differs; the constructor
 * sets the link without emitting.
 */
#include "WebViewModel.h"

WebViewModel::WebViewModel(std::string link)
    : link_(std::move(link))
{
}

void WebViewModel::setLink(std::string link)
{
    link_ = std::move(link);
    changed_.emit();
}

void WebViewModel::setDidFinishLoading(bool didFinishLoading)
{
    didFinishLoading_ = didFinishLoading;
    changed_.emit();
}

void WebViewModel::setPageTitle(std::string pageTitle)
{
    pageTitle_ = std::move(pageTitle);
    changed_.emit();
}
